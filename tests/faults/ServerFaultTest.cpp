// Whois servers that misbehave, each started on loopback port 43 and asked by the real main
// window over a real socket: what the status bar and the message boxes show, that the window
// keeps answering, and that the pane holds what the text model predicts from the bytes sent.
// Each case ends with a query to a sound server, which shows that the window still works and
// that nothing received was lost: bytes after the last LF begin that reply's first line.
#include "platform/Application.h"
#include "platform/ClientSocket.h"
#include "tests/faults/FaultSupport.h"
#include "tests/socket/LoopbackWhoisServer.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Other tests take 127.0.0.2 to 127.0.0.5 and 127.0.0.62.
constexpr const char* FaultAddress = "127.0.0.9";
constexpr const char* SoundAddress = "127.0.0.10";
constexpr int WhoisPort = 43;
// The longest the event loop may stall before the window counts as hung.
constexpr qint64 AnswerLimitMs = 2000;

const QString Lookup = U("サーバーを検索中");
const QString Disconnected = U("Disconneted");
const QString ConnectedToFault = U("Connected ") + QString::fromLatin1(FaultAddress);

QString ErrorStatus(int code) {
    return U("エラーが発生しました。ErrorCode=") + QString::number(code);
}

// Port 43 of the fault address bound but not listening: connects to it are refused.
class RefusingWhoisPort {
  public:
    RefusingWhoisPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(WhoisPort);
        ::inet_pton(AF_INET, FaultAddress, &local.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    ~RefusingWhoisPort() { ::close(fd_); }
    bool bound() const { return bound_; }

  private:
    int fd_ = -1;
    bool bound_ = false;
};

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
    void acceptsAndNeverAnswers();
    void oneByteEveryFewMilliseconds();
    void randomBytesWithNulEscAndCr();
    void closesBeforeTheQueryIsSent();

  private:
    // Asks a sound server; the pane must then hold what the model predicts.
    void followUpQuery();
    void report(const char* fault, const StatusLog& statuses, const ShownMessage& message);

    std::unique_ptr<ExecutableFolderForTest> folder_;
    std::unique_ptr<TZirerForm> w_;
    std::unique_ptr<Heartbeat> heartbeat_;
    PaneModel model_;
};

void ServerFaultTest::init() {
    folder_ = std::make_unique<ExecutableFolderForTest>();
    w_ = OpenMainWindow();
    model_ = PaneModel();
    heartbeat_ = std::make_unique<Heartbeat>();
}

void ServerFaultTest::cleanup() {
    heartbeat_.reset();
    w_.reset();
    folder_.reset();
}

void ServerFaultTest::report(const char* fault, const StatusLog& statuses,
                             const ShownMessage& message) {
    qInfo("%s: statuses [%s], message \"%s\", longest stall %lld ms", fault,
          qPrintable(statuses.texts.join(QStringLiteral(" | "))), qPrintable(message.text),
          heartbeat_->longestGapMs());
}

void ServerFaultTest::followUpQuery() {
    const Text reply = "sound server\r\n";
    LoopbackWhoisServer sound(Reply(reply), ServerEnd::Close, SoundAddress, WhoisPort);
    QVERIFY2(sound.listening(), "the sound server's port 43 cannot be bound");
    QVERIFY(TakesTypedKeys(*w_));
    AskServer(*w_, QString::fromLatin1(SoundAddress));
    QVERIFY(
        WaitFor([&] { return sound.done() && w_->Sb->currentMessage() == Disconnected; }, 10000));
    model_.receive(reply);
    QCOMPARE(w_->Info->text(), model_.text());
    QVERIFY2(
        heartbeat_->longestGapMs() < AnswerLimitMs,
        qPrintable(QStringLiteral("the window stalled for %1 ms").arg(heartbeat_->longestGapMs())));
}

void ServerFaultTest::refusedConnection() {
    const RefusingWhoisPort refusing;
    if (!refusing.bound()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    QVERIFY(WaitFor([&] { return statuses.texts.size() >= 2; }, 10000));
    QTest::qWait(100); // nothing more may follow
    report("refused", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ErrorStatus(10061)}));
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
    QVERIFY(WaitFor([&] { return answerer.shown.shown; }, 10000));
    report("unresolvable", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, Disconnected}));
    QVERIFY2(answerer.shown.text.startsWith(U("'ASync Lookup' API でWindows ソケットエラー: ")) &&
                 answerer.shown.text.endsWith(QStringLiteral(" (11001)")),
             qPrintable(answerer.shown.text));
    QCOMPARE(answerer.shown.icon, QMessageBox::Critical);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::resetInTheMiddleOfAReply() {
    // The reset comes once the window has shown the lines sent before it.
    LoopbackWhoisServer server({ReadQuery(), Send(SampleReply), WaitForRelease()}, ServerEnd::Reset,
                               FaultAddress, WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    model_.receive(SampleReply);
    QVERIFY(WaitFor([&] { return w_->Info->text() == model_.text(); }, 10000));
    server.release();
    QVERIFY(WaitFor([&] { return statuses.texts.size() >= 3; }, 10000));
    QTest::qWait(100);
    report("reset", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedToFault, ErrorStatus(10054)}));
    QVERIFY(!answerer.shown.shown);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery(); // "a line cut at its end" begins the sound server's first line
}

void ServerFaultTest::acceptsAndNeverAnswers() {
    LoopbackWhoisServer server({ReadQuery(), WaitForRelease()}, ServerEnd::Close, FaultAddress,
                               WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    QVERIFY(WaitFor([&] { return server.query() == "example.jp\r\n"; }, 10000));
    QTest::qWait(300);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedToFault}));
    QVERIFY(TakesTypedKeys(*w_));

    // Enter for the same server does nothing; for another it is refused while the reply waits.
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    QTest::qWait(100);
    QCOMPARE(statuses.texts.size(), 2);
    MessageBoxAnswerer answerer;
    AskServer(*w_, QString::fromLatin1(SoundAddress));
    QVERIFY(WaitFor([&] { return answerer.shown.shown; }, 10000));
    QCOMPARE(answerer.shown.text, U("使用中のソケットは値を変更できません."));
    report("never answers", statuses, answerer.shown);
    QCOMPARE(w_->Info->text(), model_.text());
    QVERIFY(heartbeat_->longestGapMs() < AnswerLimitMs);

    // Exit ends the window at once; the connection goes with it.
    w_->Exit->trigger();
    QVERIFY(!w_->isVisible());
    w_.reset();
    QVERIFY(WaitFor([&] { return server.sawClientClose(); }, 5000));
}

void ServerFaultTest::oneByteEveryFewMilliseconds() {
    std::vector<ServerStep> script{ReadQuery()};
    for (const char byte : SampleReply) {
        script.push_back(Send(Text(1, byte)));
        script.push_back(Pause(3));
    }
    LoopbackWhoisServer server(script, ServerEnd::Close, FaultAddress, WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    QVERIFY(WaitFor([&] { return statuses.texts.size() >= 3; }, 20000));
    report("one byte at a time", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedToFault, Disconnected}));
    QVERIFY(!answerer.shown.shown);
    model_.receive(SampleReply);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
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
    LoopbackWhoisServer server(script, ServerEnd::Close, FaultAddress, WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    AskServer(*w_, QString::fromLatin1(FaultAddress));
    QVERIFY(WaitFor([&] { return statuses.texts.size() >= 3; }, 20000));
    report("random bytes", statuses, answerer.shown);
    QCOMPARE(statuses.texts, QStringList({Lookup, ConnectedToFault, Disconnected}));
    QVERIFY(!answerer.shown.shown);
    model_.receive(reply);
    QCOMPARE(w_->Info->text(), model_.text());
    followUpQuery();
}

void ServerFaultTest::closesBeforeTheQueryIsSent() {
    LoopbackWhoisServer server({}, ServerEnd::Close, FaultAddress, WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    {
        ConnectHold hold(*w_, server);
        AskServer(*w_, QString::fromLatin1(FaultAddress));
        QVERIFY(WaitFor([&] { return statuses.texts.size() >= 3; }, 10000));
        if (!hold.held) {
            QSKIP("the connect completed at once; the close could not come first");
        }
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
    return QTest::qExec(&test, argc, argv);
}

#include "ServerFaultTest.moc"
