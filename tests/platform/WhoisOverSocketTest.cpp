#include "panestore/PaneText.h"
#include "platform/ClientSocket.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/PaneModel.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/RecordedReplies.h"
#include "tests/support/TestText.h"
#include "whois/ExchangeWindow.h"
#include "whois/WhoisExchange.h"

#include <QtTest>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

class PaneWindow : public ExchangeWindow {
  public:
    Text query;
    Text server;
    PaneText pane;
    QStringList statuses;

    Text queryText() const override { return query; }
    Text serverText() const override { return server; }
    void setStatusText(const std::string& utf8) override {
        statuses << QString::fromStdString(utf8);
    }
    void appendLines(const std::vector<Text>& lines) override {
        for (const Text& line : lines) {
            pane.appendLine(line);
        }
    }
    void querySent(const Text& /*sent*/) override {}
    void replyEnded(ReplyEnd /*how*/) override {}
};

} // namespace

class WhoisOverSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void replyInSmallPiecesReachesThePane();
    void refusedConnectionShowsTheErrorNumber();
};

// The exchange always uses port 43.
void WhoisOverSocketTest::replyInSmallPiecesReachesThePane() {
    const Text recorded = RecordedReply("jprs-domain-google.co.jp.iso2022jp.txt");
    // A line whose JIS run is 0x3021 (Shift_JIS 88 9F), and bytes that no LF ends.
    const Text reply = recorded + "\x1B$B0!\x1B(B\r\n" + "tail";
    std::vector<ServerStep> script{ReadQuery()};
    for (std::size_t at = 0, size = 1; at < reply.size(); at += size, size = size % 7 + 1) {
        script.push_back(Send(reply.substr(at, size)));
        script.push_back(Pause(1));
    }
    LoopbackWhoisServer server(script, ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    PaneWindow window;
    window.server = server.address();
    window.query = "google.co.jp";
    ClientSocket socket;
    WhoisExchange exchange(window, socket);
    socket.setEvents(&exchange);

    exchange.start();
    QTRY_VERIFY_WITH_TIMEOUT(window.statuses.size() == 3, Patience);

    QCOMPARE(
        window.statuses,
        (QStringList{"サーバーを検索中", "Connected " + Latin1(server.address()), "Disconneted"}));
    QCOMPARE(Bytes(server.query()), QByteArray("google.co.jp\r\n"));
    PaneModel whole{Text()};
    whole.receive(reply);
    whole.endReply(); // "tail" is the last line once the server has closed
    QCOMPARE(Bytes(window.pane.text()), Bytes(whole.text()));
    QVERIFY(window.pane.text().find("\x88\x9F\r\r\n") != Text::npos);
    QVERIFY(window.pane.text().ends_with("\r\ntail\r\n"));
    QCOMPARE(Bytes(Text(exchange.pendingBytes())), QByteArray());
}

void WhoisOverSocketTest::refusedConnectionShowsTheErrorNumber() {
    const RefusingPort refusing(ServerPort::Whois);
    SKIP_UNLESS(refusing.bound(), "port 43 on loopback needs root");
    PaneWindow window;
    window.server = refusing.address();
    ClientSocket socket;
    WhoisExchange exchange(window, socket);
    socket.setEvents(&exchange);

    exchange.start();
    QTRY_VERIFY_WITH_TIMEOUT(window.statuses.size() == 2, Patience);
    QTest::qWait(50);
    QCOMPARE(window.statuses,
             (QStringList{"サーバーを検索中", "エラーが発生しました。ErrorCode=10061"}));
    QVERIFY(!socket.active());
}

SKIPPING_QTEST_MAIN(WhoisOverSocketTest)
#include "WhoisOverSocketTest.moc"
