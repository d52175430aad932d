// Replies far larger than any whois server sends, asked by the real main window over a real
// socket: the window still takes keys afterwards, and the pane holds what the text model
// predicts, byte for byte. The longest stall is printed; its target lives in the window
// benchmark, not in a timed check.
#include "platform/Application.h"
#include "tests/faults/Heartbeat.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/PaneModel.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QElapsedTimer>

#include <random>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr std::size_t Megabyte = 1024 * 1024;

// Lines of up to 3000 bytes: ASCII, ISO-2022-JP runs, code page 932, some with a CR before
// their LF; the reply ends inside a line.
Text LargeReply(std::size_t size) {
    std::mt19937 random(42);
    std::vector<Text> lines;
    for (int i = 0; i < 64; ++i) {
        Text line;
        const std::size_t length = random() % 3000;
        while (line.size() < length) {
            switch (random() % 4) {
            case 0:
                line += "\x1b$B0!4A;z\x1b(B";
                break;
            case 1:
                line += "\x93\xfa\x96\x7b ";
                break;
            default:
                line += static_cast<char>(' ' + random() % 95);
            }
        }
        line += i % 3 == 0 ? "\r\n" : "\n";
        lines.push_back(line);
    }
    Text bytes;
    bytes.reserve(size + 3100);
    while (bytes.size() < size) {
        bytes += lines[random() % lines.size()];
    }
    bytes.resize(size);
    bytes.back() = 'x'; // whatever followed, the last line has no LF
    return bytes;
}

} // namespace

class HeavyReplyTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void hundredMegabyteReply();
    void tenMegabyteLineWithoutLineEnd();

  private:
    // Asks the fault server, waits for its close and checks what the window showed.
    void askAndCheck(const char* fault, const Text& reply);
    // Asks a sound server after the heavy one.
    void followUpQuery(const Text& reply);

    WindowPerCase w_;
    PaneModel model_;
};

void HeavyReplyTest::init() {
    // Every case asks servers on port 43.
    SKIP_UNLESS(WhoisPortCanBeBound(), "port 43 on loopback needs root");
    w_.open();
    model_ = PaneModel();
}

void HeavyReplyTest::cleanup() {
    w_.close();
}

void HeavyReplyTest::askAndCheck(const char* fault, const Text& reply) {
    LoopbackWhoisServer server(ReplyInPieces(reply, Megabyte), ServerEnd::Close, ServerPort::Whois);
    QVERIFY(server.listening());
    StatusLog statuses(*w_);
    MessageBoxAnswerer answerer;
    const Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    AskServer(*w_, Latin1(server.address()));
    QVERIFY(QTest::qWaitFor([&] { return statuses.texts.size() >= 3; }, 240000));
    const qint64 received = clock.elapsed();
    const qint64 stall = heartbeat.longestGapMs(); // before the checks below hold the loop up
    model_.receive(reply);
    model_.endReply();
    const bool same = w_->Info->text() == model_.text();
    qInfo("%s: %zu bytes in %lld ms, statuses [%s], message \"%s\", longest stall %lld ms", fault,
          reply.size(), received, qPrintable(statuses.texts.join(QStringLiteral(" | "))),
          qPrintable(answerer.shown.text), stall);
    QCOMPARE(statuses.texts,
             QStringList({U("サーバーを検索中"), U("Connected ") + Latin1(server.address()),
                          U("Disconneted")}));
    QVERIFY(!answerer.shown.shown);
    QVERIFY(same);
    QVERIFY(TakesTypedKeys(*w_));
}

void HeavyReplyTest::followUpQuery(const Text& reply) {
    LoopbackWhoisServer sound({ReadQuery(), Send(reply)}, ServerEnd::Close, ServerPort::Whois);
    QVERIFY(sound.listening());
    const Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    AskServer(*w_, Latin1(sound.address()));
    QVERIFY(QTest::qWaitFor(
        [&] { return sound.done() && w_->Sb->currentMessage() == U("Disconneted"); }, 60000));
    qInfo("follow-up: done in %lld ms, longest stall %lld ms", clock.elapsed(),
          heartbeat.longestGapMs());
    model_.receive(reply);
    model_.endReply();
    QVERIFY(w_->Info->text() == model_.text());
    QVERIFY(TakesTypedKeys(*w_));
}

void HeavyReplyTest::hundredMegabyteReply() {
    askAndCheck("100 MB reply", LargeReply(100 * Megabyte));
    followUpQuery("sound server\r\n");
}

void HeavyReplyTest::tenMegabyteLineWithoutLineEnd() {
    Text line;
    line.reserve(10 * Megabyte);
    while (line.size() < 10 * Megabyte) {
        line += "0123456789 abcdefghij \x1b$B0!\x1b(B ";
    }
    line.resize(10 * Megabyte);
    // The close ends the line: it reaches the pane whole as the reply's last line.
    askAndCheck("10 MB line", line);
    QVERIFY(model_.pending().empty());
    followUpQuery("sound server\r\n");
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    HeavyReplyTest test;
    return RunTestCases(test, argc, argv);
}

#include "HeavyReplyTest.moc"
