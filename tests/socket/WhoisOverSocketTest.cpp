#include "LoopbackWhoisServer.h"

#include "platform/ClientSocket.h"
#include "whois/ExchangeWindow.h"
#include "whois/JisDecode.h"
#include "whois/PaneText.h"
#include "whois/WhoisExchange.h"

#include <QtTest>

#include <fstream>
#include <iterator>
#include <sstream>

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
};

Text FixtureBytes(const char* name) {
    const QByteArray folder = qgetenv("BRENMAR_FIXTURES");
    std::ifstream file(folder.toStdString() + "/whois-replies/" + name, std::ios::binary);
    return Text(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The pane the reply gives when it arrives in one piece.
Text PaneOfWholeReply(TextView reply) {
    PaneText pane;
    for (std::size_t lineEnd = reply.find('\n'); lineEnd != TextView::npos;
         lineEnd = reply.find('\n')) {
        pane.appendLine(DecodeJisText(reply.substr(0, lineEnd)));
        reply.remove_prefix(lineEnd + 1);
    }
    return pane.text();
}

QByteArray Bytes(const Text& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

class WhoisOverSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void replyInSmallPiecesReachesThePane();
    void refusedConnectionShowsTheErrorNumber();
};

// The exchange always uses port 43, so the servers sit on 127.0.0.2 and 127.0.0.3.
void WhoisOverSocketTest::replyInSmallPiecesReachesThePane() {
    const Text recorded = FixtureBytes("jprs-domain-google.co.jp.iso2022jp.txt");
    QVERIFY(!recorded.empty());
    // A line whose JIS run is 0x3021 (Shift_JIS 88 9F), and bytes that no LF ends yet.
    const Text reply = recorded + "\x1B$B0!\x1B(B\r\n" + "tail";
    std::vector<ServerStep> script{ReadQuery()};
    for (std::size_t at = 0, size = 1; at < reply.size(); at += size, size = size % 7 + 1) {
        script.push_back(Send(reply.substr(at, size)));
        script.push_back(Pause(1));
    }
    LoopbackWhoisServer server(script, ServerEnd::Close, "127.0.0.2", WhoisExchange::WhoisPort);
    if (!server.listening()) {
        QSKIP("port 43 on 127.0.0.2 cannot be bound here");
    }
    PaneWindow window;
    window.server = "127.0.0.2";
    window.query = "google.co.jp";
    ClientSocket socket;
    WhoisExchange exchange(window, socket);
    socket.setEvents(&exchange);

    char key = 13;
    exchange.InputDataKeyPress(key);
    QCOMPARE(key, char(0));
    QTRY_VERIFY_WITH_TIMEOUT(window.statuses.size() == 3, Patience);

    QCOMPARE(window.statuses,
             (QStringList{"サーバーを検索中", "Connected 127.0.0.2", "Disconneted"}));
    QCOMPARE(Bytes(server.query()), QByteArray("google.co.jp\r\n"));
    QCOMPARE(Bytes(window.pane.text()), Bytes(PaneOfWholeReply(reply)));
    QVERIFY(window.pane.text().find("\x88\x9F\r\r\n") != Text::npos);
    QCOMPARE(Bytes(Text(exchange.pendingBytes())), QByteArray("tail"));
}

void WhoisOverSocketTest::refusedConnectionShowsTheErrorNumber() {
    PaneWindow window;
    window.server = "127.0.0.3"; // nothing listens on its port 43
    ClientSocket socket;
    WhoisExchange exchange(window, socket);
    socket.setEvents(&exchange);

    exchange.ToolButton11Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.statuses.size() == 2, Patience);
    QTest::qWait(50);
    QCOMPARE(window.statuses,
             (QStringList{"サーバーを検索中", "エラーが発生しました。ErrorCode=10061"}));
    QVERIFY(!socket.active());
}

QTEST_MAIN(WhoisOverSocketTest)
#include "WhoisOverSocketTest.moc"
