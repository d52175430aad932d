// Whois servers that misbehave, each started on loopback port 43 and asked by the real main
// window over a real socket: what the status bar and the message boxes show, that the window
// keeps answering, and that the pane holds what the text model predicts from the bytes sent.
// Each case ends with a query to a sound server, which shows that the window still works and
// that nothing received was lost: bytes after a reply's last LF are its own last line.
#include "platform/Application.h"
#include "platform/ClientSocket.h"
#include "tests/faults/Heartbeat.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PaneModel.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QLabel>
#include <QSocketNotifier>

#include <chrono>
#include <random>
#include <thread>

using namespace brenmar;
using namespace brenmar::test;

namespace {

const QString Lookup = U("サーバーを検索中");
const QString Disconnected = U("Disconneted");

QString ConnectedTo(const LoopbackWhoisServer& server) {
    return U("Connected ") + Latin1(server.address());
}

QString ErrorStatus(int code) {
    return U("エラーが発生しました。ErrorCode=") + QString::number(code);
}

// While it lives, holds the first connect notification of the window's socket back until the
// server has accepted and closed the connection, so that the close arrives before the query.
class ConnectHold : public QObject {
  public:
    ConnectHold(TZirerForm& w, const LoopbackWhoisServer& server) : w_(w), server_(server) {
        qApp->installEventFilter(this);
    }
    ~ConnectHold() override { qApp->removeEventFilter(this); }
    bool held = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        if (held || event->type() != QEvent::SockAct || notifier == nullptr ||
            notifier->type() != QSocketNotifier::Write || notifier->parent() != w_.CS) {
            return false;
        }
        held = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the FIN crosses loopback
        return false;
    }

  private:
    TZirerForm& w_;
    const LoopbackWhoisServer& server_;
};

std::vector<ServerStep> Reply(const Text& bytes) {
    return {ReadQuery(), Send(bytes)};
}

// Bytes in which 0x00, ESC, CR and LF and the bytes of escape sequences are everywhere.
Text RandomReply(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const char special[] = {'\0', '\x1b', '\r', '\n', '$', 'B', '(', '@'};
    Text bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const auto draw = random();
        bytes += draw % 3 == 0 ? special[(draw >> 8) % sizeof special]
                               : static_cast<char>((draw >> 16) & 0xFF);
    }
    return bytes;
}

const Text SampleReply = "Domain Information: [ドメイン情報]\r\n"
                         "[Domain Name]  EXAMPLE.JP\r\n"
                         "[Name] \x1b$B0!\x1b(B example\r\n"
                         "\r\n"
                         "a line cut at its end";

} // namespace

class ServerFaultTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void refusedConnection();
    void nameThatDoesNotResolve();
    void resetInTheMiddleOfAReply();
    void resetRightBehindTheData();
    void acceptsAndNeverAnswers();
    void enterWhileAReplyWaitsAsksAgain();
    void escapeStopsASilentServer();
    void escapeStopsAnEndlessReply();
    void oneByteEveryFewMilliseconds();
    void randomBytesWithNulEscAndCr();
    void closesBeforeTheQueryIsSent();

  private:
    // Asks a sound server; the pane must then hold what the model predicts.
    void followUpQuery();
    void report(const char* fault, const StatusLog& statuses, const ShownMessage& message);

    // The server sends `reply` by `script` and closes; the pane must then hold all of it.
    void wholeReplyArrives(const char* fault, const Text& reply, std::vector<ServerStep> script);

    WindowPerCase w_;
    std::unique_ptr<Heartbeat> heartbeat_;
    PaneModel model_;
};

void ServerFaultTest::init() {
    // Every case asks servers on port 43.
    SKIP_UNLESS(WhoisPortCanBeBound(), "port 43 on loopback needs root");
    w_.open();
    model_ = PaneModel();
    heartbeat_ = std::make_unique<Heartbeat>();
}

void ServerFaultTest::cleanup() {
    heartbeat_.reset();
    w_.close();
}

void ServerFaultTest::report(const char* fault, const StatusLog& statuses,
                             const ShownMessage& message) {
    qInfo("%s: statuses [%s], message \"%s\", longest stall %lld ms", fault,
          qPrintable(statuses.texts.join(QStringLiteral(" | "))), qPrintable(message.text),
          heartbeat_->longestGapMs());
}

void ServerFaultTest::followUpQuery() {
    const Text reply = "sound server\r\n";
    LoopbackWhoisServer sound(Reply(reply), ServerEnd::Close, ServerPort::Whois);
    QVERIFY(sound.listening());
    QVERIFY(TakesTypedKeys(*w_));
    AskServer(*w_, Latin1(sound.address()));
    QVERIFY(QTest::qWaitFor(
        [&] { return sound.done() && w_->Sb->currentMessage() == Disconnected; }, 10000));
    model_.receive(reply);
    model_.endReply();
    QCOMPARE(w_->Info->text(), model_.text());
}

void ServerFaultTest::refusedConnection() {
    const RefusingPort refusing(ServerPort::Whois);
    QVERIFY(refusing.bound());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, Latin1(refusing.address()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 2; }, 10000));
    QTest::qWait(100); // nothing more may follow
    report("refused", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ErrorStatus(10061)}));
    // Beside the status, in plain words with the server as typed and the port.
    QCOMPARE(w_->SbDetail->toolTip(),
             Latin1(refusing.address()) +
                 U(" のポート 43 に接続できません（接続を拒否されました）"));
    QVERIFY(!answerer.shown.shown);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::nameThatDoesNotResolve() {
    // A label longer than 63 bytes: the resolver refuses it without asking any name server.
    const QString unknown = QString(64, QLatin1Char('x')) + QStringLiteral(".invalid");
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, unknown);
    QVERIFY(QTest::qWaitFor([&] { return answerer.shown.shown; }, 10000));
    report("unresolvable", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, Disconnected}));
    QCOMPARE(w_->SbDetail->toolTip(), unknown + U(" が見つかりません"));
    QVERIFY2(answerer.shown.text.startsWith(
                 unknown + U(" が見つかりません\n'ASync Lookup' API でWindows ソケットエラー: ")) &&
                 answerer.shown.text.endsWith(QStringLiteral(" (11001)")),
             qPrintable(answerer.shown.text));
    QCOMPARE(answerer.shown.icon, QMessageBox::Critical);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::resetInTheMiddleOfAReply() {
    // The reset comes once the window has shown the lines sent before it.
    LoopbackWhoisServer server({ReadQuery(), Send(SampleReply), WaitForRelease()}, ServerEnd::Reset,
                               ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, Latin1(server.address()));
    model_.receive(SampleReply);
    QVERIFY(QTest::qWaitFor([&] { return w_->Info->text() == model_.text(); }, 10000));
    server.release();
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 3; }, 10000));
    QTest::qWait(100);
    report("reset", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedTo(server), ErrorStatus(10054)}));
    QVERIFY(!answerer.shown.shown);
    model_.endReply(); // "a line cut at its end" is shown when the reset ends the reply
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

// Data and reset arrive together: the failure may come with the read that takes the data. The
// reply still ends on the error, with its last line shown.
void ServerFaultTest::resetRightBehindTheData() {
    LoopbackWhoisServer server({ReadQuery(), Send(SampleReply)}, ServerEnd::Reset,
                               ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, Latin1(server.address()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 3; }, 10000));
    QTest::qWait(200); // a later status would come by now
    report("reset behind the data", statuses, answerer.shown);
    QCOMPARE(statuses.texts.constLast(), ErrorStatus(10054));
    QVERIFY(!answerer.shown.shown);
    model_.receive(SampleReply);
    model_.endReply();
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::acceptsAndNeverAnswers() {
    LoopbackWhoisServer server({ReadQuery(), WaitForRelease()}, ServerEnd::Close,
                               ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    AskServer(*w_, Latin1(server.address()));
    QVERIFY(QTest::qWaitFor([&] { return server.query() == "example.jp\r\n"; }, 10000));
    QTest::qWait(300);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedTo(server)}));
    QVERIFY(TakesTypedKeys(*w_));

    QCOMPARE(w_->Info->text(), model_.text());

    // Exit ends the window at once; the connection goes with it.
    w_->Exit->trigger();
    QVERIFY(!w_->isVisible());
    w_.close();
    QVERIFY(QTest::qWaitFor([&] { return server.sawClientClose(); }, 5000));
}

// Enter while a reply waits stops it and asks again at once, with no message, for another
// server too (one that refuses here); the box shows the server asked.
void ServerFaultTest::enterWhileAReplyWaitsAsksAgain() {
    const Text sent = "arrived\r\nhalf a li";
    LoopbackWhoisServer server({ReadQuery(), Send(sent), WaitForRelease()}, ServerEnd::Close,
                               ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    AskServer(*w_, Latin1(server.address()));
    model_.receive(sent);
    QVERIFY(QTest::qWaitFor([&] { return w_->Info->text() == model_.text(); }, 10000));

    MessageBoxAnswerer answerer;
    const RefusingPort refusing(ServerPort::Whois);
    QVERIFY(refusing.bound());
    AskServer(*w_, Latin1(refusing.address()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 5; }, 10000));
    QCOMPARE(statuses.texts.mid(2), QStringList({U("中断しました"), Lookup, ErrorStatus(10061)}));
    QVERIFY(QTest::qWaitFor([&] { return server.sawClientClose(); }, 5000));
    QVERIFY(!answerer.shown.shown);
    report("enter while a reply waits", statuses, answerer.shown);
    // What arrived stays, its last line too.
    model_.endReply();
    QCOMPARE(w_->Info->text(), model_.text());
    QCOMPARE(w_->ServerList->currentText(), Latin1(refusing.address()));
}

void ServerFaultTest::escapeStopsASilentServer() {
    const Text sent = "first line\r\nno line end yet";
    LoopbackWhoisServer server({ReadQuery(), Send(sent), WaitForRelease()}, ServerEnd::Close,
                               ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    // With no query running Escape does nothing.
    QTest::keyClick(w_->InputData, Qt::Key_Escape);
    QVERIFY(statuses.texts.isEmpty());

    AskServer(*w_, Latin1(server.address()));
    model_.receive(sent);
    QVERIFY(QTest::qWaitFor([&] { return w_->Info->text() == model_.text(); }, 10000));
    QTest::keyClick(w_->InputData, Qt::Key_Escape);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedTo(server), U("中断しました")}));
    model_.endReply();
    QCOMPARE(w_->Info->text(), model_.text());
    QVERIFY(QTest::qWaitFor([&] { return server.sawClientClose(); }, 5000));
    QTest::qWait(100);
    QCOMPARE(statuses.texts.size(), 3); // no event of the stopped query comes after
    followUpQuery();
}

// A server that never stops sending: Escape ends the reply, which would otherwise grow the
// pane for as long as the server likes.
void ServerFaultTest::escapeStopsAnEndlessReply() {
    std::vector<ServerStep> script{ReadQuery()};
    const Text piece = Text(4000, 'x') + "\r\n";
    for (int i = 0; i < 5000; ++i) {
        script.push_back(Send(piece));
        script.push_back(Pause(2));
    }
    LoopbackWhoisServer server(script, ServerEnd::Close, ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    AskServer(*w_, Latin1(server.address()));
    QVERIFY(QTest::qWaitFor([&] { return w_->Info->text().size() > 100 * piece.size(); }, 10000));
    w_->Info->setFocus(); // Escape works wherever the focus is in the window
    QTest::keyClick(w_->Info, Qt::Key_Escape);
    const Text atStop = w_->Info->text();
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedTo(server), U("中断しました")}));
    QVERIFY(QTest::qWaitFor([&] { return server.done(); }, 10000)); // its sending failed
    QTest::qWait(100);
    QCOMPARE(w_->Info->text(), atStop);
    QCOMPARE(statuses.texts.size(), 3);
    model_ = PaneModel(atStop);
    followUpQuery();
}

void ServerFaultTest::oneByteEveryFewMilliseconds() {
    std::vector<ServerStep> script{ReadQuery()};
    for (const char byte : SampleReply) {
        script.push_back(Send(Text(1, byte)));
        script.push_back(Pause(3));
    }
    wholeReplyArrives("one byte at a time", SampleReply, script);
}

void ServerFaultTest::randomBytesWithNulEscAndCr() {
    const Text reply = RandomReply(256 * 1024, 20240601);
    std::vector<ServerStep> script{ReadQuery()};
    std::mt19937 random(7);
    for (std::size_t at = 0; at < reply.size();) {
        const std::size_t piece = 1 + random() % 1500;
        script.push_back(Send(reply.substr(at, piece)));
        at += piece;
    }
    wholeReplyArrives("random bytes", reply, script);
}

void ServerFaultTest::wholeReplyArrives(const char* fault, const Text& reply,
                                        std::vector<ServerStep> script) {
    LoopbackWhoisServer server(std::move(script), ServerEnd::Close, ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, Latin1(server.address()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 3; }, 20000));
    report(fault, statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedTo(server), Disconnected}));
    QVERIFY(!answerer.shown.shown);
    model_.receive(reply);
    model_.endReply();
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::closesBeforeTheQueryIsSent() {
    LoopbackWhoisServer server({}, ServerEnd::Close, ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    {
        ConnectHold hold(*w_, server);
        AskServer(*w_, Latin1(server.address()));
        QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 3; }, 10000));
        SKIP_UNLESS(hold.held, "the connect completed at once; the close could not come first");
    }
    QTest::qWait(100);
    report("closes first", statuses, answerer.shown);
    // The query goes out on a connection whose peer has gone: the kernel takes it and the peer
    // answers with a reset, after which the connection has no address to show.
    QCOMPARE(statuses.texts, QStringList({Lookup, U("Connected "), Disconnected}));
    QVERIFY(!answerer.shown.shown);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ServerFaultTest test;
    return RunTestCases(test, argc, argv);
}

#include "ServerFaultTest.moc"
