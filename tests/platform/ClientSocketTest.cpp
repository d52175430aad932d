#include "RecordingEvents.h"

#include "platform/ClientSocket.h"
#include "platform/Exceptions.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestText.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/WindowTestSupport.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000; // milliseconds any single wait may take

// Sets the socket's host and port and starts it.
void Start(ClientSocket& socket, const Text& host, int port) {
    socket.setHost(host);
    socket.setPort(port);
    socket.setActive(true);
}

const QStringList SuccessfulExchange{"lookup", "connecting", "connect active", "read",
                                     "disconnect inactive"};

} // namespace

class ClientSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void successfulExchangeRaisesItsEventsInOrder();
    void replyArrivesWholeAndInOrder_data();
    void replyArrivesWholeAndInOrder();
    void queryLongerThanTheKernelTakesGoesOutWhole();
    void refusedConnectionIsAConnectError_data();
    void refusedConnectionIsAConnectError();
    void unknownHostDisconnectsThenShowsTheLookupError();
    void emptyHostIsRefusedAfterLookupAndDisconnect();
    void resetMidReplyReleasesTheConnection_data();
    void resetMidReplyReleasesTheConnection();
    void failedSendClosesTheConnection();
    void settingsCannotChangeWhileConnected();
    void newStartDuringLookupSupersedesIt();
    void newStartWhileConnectingSupersedesIt();
    void handlerExceptionIsShownAndTheExchangeGoesOn();
    void stoppingAConnectionRaisesTheDisconnect();
    void destructionClosesWithoutEvents();
};

void ClientSocketTest::successfulExchangeRaisesItsEventsInOrder() {
    const Text query = " \x93\xFA\x96\x7B example.jp \r\n"; // blanks and Shift_JIS as typed
    const Text reply = "line one\r\nline two\r\n";
    LoopbackWhoisServer server(
        {ReadQuery(), Send("line one\r\n"), Pause(30), Send("line two\r\n")});
    ClientSocket socket;
    RecordingEvents recorder(socket, query);
    Start(socket, "127.0.0.1", server.port());
    QCOMPARE(Listed(recorder.events), QStringList{"lookup"});
    QVERIFY(!socket.active());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QCOMPARE(Bytes(server.query()), Bytes(query));
    QCOMPARE(Bytes(recorder.received), Bytes(reply));
    QCOMPARE(Bytes(recorder.addressAtConnect), QByteArray("127.0.0.1"));
    QVERIFY(!socket.active());
    QVERIFY(socket.remoteAddress().empty());
    QVERIFY(socket.receiveText().empty());
}

void ClientSocketTest::replyArrivesWholeAndInOrder_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("pauseMs");

    QByteArray everyByte;
    for (int round = 0; round < 2; ++round) {
        for (int value = 0; value < 256; ++value) {
            everyByte.append(char(value));
        }
    }
    QTest::newRow("every byte value, one or two at a time with pauses") << everyByte << 2 << 3;
    QTest::newRow("escape split from its run, three at a time")
        << QByteArray("\x1B$B0!\x1B(B\r\nA\rB\n\n") << 3 << 20;
    QByteArray large(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i) {
        large[i] = char((i * 7 + i / 4096) % 251);
    }
    QTest::newRow("3 MiB in one go") << large << int(large.size()) << 0;
}

void ClientSocketTest::replyArrivesWholeAndInOrder() {
    QFETCH(QByteArray, reply);
    QFETCH(int, pieceSize);
    QFETCH(int, pauseMs);
    std::vector<ServerStep> script{ReadQuery()};
    for (qsizetype at = 0; at < reply.size(); at += pieceSize) {
        script.push_back(Send(reply.mid(at, pieceSize).toStdString()));
        script.push_back(Pause(pauseMs));
    }
    LoopbackWhoisServer server(script);
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Start(socket, "localhost", server.port());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QCOMPARE(Bytes(recorder.received), reply);
    if (pauseMs > 0) {
        QVERIFY2(recorder.reads > 1, "the pieces came in separate read events");
    }
}

void ClientSocketTest::queryLongerThanTheKernelTakesGoesOutWhole() {
    Text query(16 * 1024 * 1024, 'q');
    for (std::size_t i = 0; i < query.size(); i += 997) {
        query[i] = char('a' + i % 26);
    }
    query += "\r\n";
    // The server reads nothing for a while, so the kernel's buffers fill and the rest waits.
    LoopbackWhoisServer server({Pause(300), ReadQuery(), Send("ok\r\n")});
    ClientSocket socket;
    RecordingEvents recorder(socket, query);
    Start(socket, "127.0.0.1", server.port());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QVERIFY(server.query() == query);
    QCOMPARE(Bytes(recorder.received), QByteArray("ok\r\n"));
}

void ClientSocketTest::refusedConnectionIsAConnectError_data() {
    QTest::addColumn<bool>("keepErrorCode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("handled: status only") << false << QString();
    QTest::newRow("left unhandled: the error display shows it")
        << true
        << QString("127.0.0.1 のポート %1 に接続できません（接続を拒否されました）\n"
                   "'connect' API でWindows ソケットエラー: ");
}

void ClientSocketTest::refusedConnectionIsAConnectError() {
    QFETCH(bool, keepErrorCode);
    QFETCH(QString, shown);
    RefusingPort refusing;
    MessageBoxAnswerer boxes;
    ClientSocket socket;
    RecordingEvents recorder(socket);
    recorder.keepErrorCode = keepErrorCode;
    Start(socket, "127.0.0.1", refusing.port());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QTest::qWait(50);
    const QStringList expected{"lookup", "connecting", "error 3 10061"};
    QCOMPARE(Listed(recorder.events), expected);
    QVERIFY(!socket.active());
    if (shown.isEmpty()) {
        QVERIFY(boxes.texts.empty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), qsizetype(1), Patience);
        const QString text = boxes.texts.front();
        QVERIFY2(text.startsWith(shown.arg(refusing.port())) && text.endsWith(" (10061)"),
                 qPrintable(text));
    }

    // Nothing of the failed attempt is left: the next start is a new attempt.
    socket.setActive(true);
    QCOMPARE(Listed(recorder.events), expected + QStringList{"lookup"});
}

void ClientSocketTest::unknownHostDisconnectsThenShowsTheLookupError() {
    // A label longer than 63 bytes: the resolver refuses it without asking any name server.
    const Text unknown = Text(64, 'x') + ".invalid";
    ClientSocket socket;
    RecordingEvents recorder(socket);
    std::vector<std::string> eventsWhenShown;
    MessageBoxAnswerer boxes([&] { eventsWhenShown = recorder.events; });
    Start(socket, unknown, 43);

    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), qsizetype(1), Patience);
    const QStringList expected{"lookup", "disconnect inactive"};
    QCOMPARE(Listed(eventsWhenShown), expected);
    QCOMPARE(Listed(recorder.events), expected);
    // First what happened in plain words, then the system's own report.
    const QString text = boxes.texts.front();
    QVERIFY2(text.startsWith(QString::fromStdString(unknown) +
                             " が見つかりません\n'ASync Lookup' API でWindows ソケットエラー: ") &&
                 text.endsWith(" (11001)"),
             qPrintable(text));
}

void ClientSocketTest::emptyHostIsRefusedAfterLookupAndDisconnect() {
    ClientSocket socket;
    RecordingEvents recorder(socket);
    socket.setHost("");
    socket.setPort(43);
    QCOMPARE(ThrownMessage([&] { socket.setActive(true); }),
             std::string("サーバーが指定されていません\nアドレスが指定されていません"));
    QCOMPARE(Listed(recorder.events), (QStringList{"lookup", "disconnect inactive"}));
    QVERIFY(!socket.active());
}

void ClientSocketTest::resetMidReplyReleasesTheConnection_data() {
    QTest::addColumn<bool>("resetBeforeFirstRead");
    QTest::addColumn<QStringList>("ending");
    // A reset noticed by itself ends the connection; one met by the read that takes the data
    // is a failed receive, which is followed by the disconnect.
    QTest::newRow("reset after the data was taken") << false << QStringList{"error 4 10054"};
    QTest::newRow("reset queued behind the data")
        << true << QStringList{"error 2 10054", "disconnect inactive"};
}

void ClientSocketTest::resetMidReplyReleasesTheConnection() {
    QFETCH(bool, resetBeforeFirstRead);
    QFETCH(QStringList, ending);
    LoopbackWhoisServer resetting({ReadQuery(), Send("partial\r\n"), WaitForRelease()},
                                  ServerEnd::Reset);
    ClientSocket socket;
    RecordingEvents recorder(socket);
    if (resetBeforeFirstRead) {
        recorder.onConnect = [&] {
            socket.sendText("example.jp\r\n");
            resetting.release();
            for (int i = 0; i < 500 && !resetting.done(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
    }
    Start(socket, "127.0.0.1", resetting.port());
    QTRY_COMPARE_WITH_TIMEOUT(Bytes(recorder.received), QByteArray("partial\r\n"), Patience);
    resetting.release();

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QTest::qWait(50);
    QCOMPARE(Listed(recorder.events),
             (QStringList{"lookup", "connecting", "connect active", "read"} + ending));
    QCOMPARE(Bytes(recorder.received), QByteArray("partial\r\n"));
    QVERIFY(!socket.active());
    QVERIFY(socket.receiveText().empty());

    // Released: the next start is a new exchange, with another server.
    LoopbackWhoisServer next({ReadQuery(), Send("whole\r\n")});
    recorder.events.clear();
    recorder.received.clear();
    socket.setPort(next.port());
    socket.setActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QCOMPARE(Bytes(recorder.received), QByteArray("whole\r\n"));
}

void ClientSocketTest::failedSendClosesTheConnection() {
    LoopbackWhoisServer resetting({WaitForRelease()}, ServerEnd::Reset);
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Text addressAfterSend = "(not sent)";
    recorder.onConnect = [&] {
        // The server resets the connection before the query goes out.
        resetting.release();
        for (int i = 0; i < 500 && !resetting.done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        socket.sendText("example.jp\r\n");
        addressAfterSend = socket.remoteAddress();
    };
    Start(socket, "127.0.0.1", resetting.port());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QTest::qWait(50);
    QCOMPARE(Listed(recorder.events), (QStringList{"lookup", "connecting", "connect active",
                                                   "error 1 10054", "disconnect inactive"}));
    QVERIFY(addressAfterSend.empty());
    QVERIFY(!socket.active());
}

void ClientSocketTest::settingsCannotChangeWhileConnected() {
    LoopbackWhoisServer server(
        {ReadQuery(), Send("first\r\n"), WaitForRelease(), Send("second\r\n")});
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Start(socket, "localhost", server.port());
    QTRY_COMPARE_WITH_TIMEOUT(Bytes(recorder.received), QByteArray("first\r\n"), Patience);
    QVERIFY(socket.active());

    const std::string inUse = "使用中のソケットは値を変更できません";
    QCOMPARE(ThrownMessage([&] { socket.setHost("127.0.0.2"); }), inUse);
    QCOMPARE(ThrownMessage([&] { socket.setPort(server.port() + 1); }), inUse);
    // The same name in other ASCII capitals, the same port, and a start while up: nothing.
    QCOMPARE(ThrownMessage([&] { socket.setHost("LocalHost"); }), std::string("(nothing thrown)"));
    QCOMPARE(ThrownMessage([&] { socket.setPort(server.port()); }),
             std::string("(nothing thrown)"));
    QCOMPARE(ThrownMessage([&] { socket.setActive(true); }), std::string("(nothing thrown)"));
    QVERIFY(socket.active());

    server.release();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QCOMPARE(Bytes(recorder.received), QByteArray("first\r\nsecond\r\n"));
    QCOMPARE(ThrownMessage([&] { socket.setHost("127.0.0.2"); }), std::string("(nothing thrown)"));
}

void ClientSocketTest::newStartDuringLookupSupersedesIt() {
    LoopbackWhoisServer first({ReadQuery(), Send("first\r\n")});
    LoopbackWhoisServer second({ReadQuery(), Send("second\r\n")});
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Start(socket, "127.0.0.1", first.port());
    socket.setPort(second.port());
    socket.setActive(true);
    QCOMPARE(Listed(recorder.events), (QStringList{"lookup", "lookup"}));

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QTest::qWait(100);
    QCOMPARE(Listed(recorder.events), QStringList{"lookup"} + SuccessfulExchange);
    QCOMPARE(Bytes(recorder.received), QByteArray("second\r\n"));
    QCOMPARE(first.accepted(), 0);
}

void ClientSocketTest::newStartWhileConnectingSupersedesIt() {
    StalledListener stalled;
    LoopbackWhoisServer second({ReadQuery(), Send("second\r\n")});
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Start(socket, "127.0.0.1", stalled.port());

    // The connect is pending and the event loop goes on meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(Listed(recorder.events), (QStringList{"lookup", "connecting"}),
                              Patience);
    QTest::qWait(200);
    QCOMPARE(Listed(recorder.events), (QStringList{"lookup", "connecting"}));
    QVERIFY(!socket.active());

    socket.setPort(second.port());
    socket.setActive(true);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QTest::qWait(100);
    QCOMPARE(Listed(recorder.events), (QStringList{"lookup", "connecting"} + SuccessfulExchange));
    QCOMPARE(Bytes(recorder.received), QByteArray("second\r\n"));
}

void ClientSocketTest::handlerExceptionIsShownAndTheExchangeGoesOn() {
    LoopbackWhoisServer server({ReadQuery(), Send("reply\r\n")});
    MessageBoxAnswerer boxes;
    ClientSocket socket;
    RecordingEvents recorder(socket);
    recorder.onConnecting = [] { throw std::runtime_error("handler failed"); };
    Start(socket, "127.0.0.1", server.port());

    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), Patience);
    QCOMPARE(boxes.texts, QStringList{"handler failed."});
    QCOMPARE(Listed(recorder.events), SuccessfulExchange);
    QCOMPARE(Bytes(recorder.received), QByteArray("reply\r\n"));
}

void ClientSocketTest::stoppingAConnectionRaisesTheDisconnect() {
    LoopbackWhoisServer server({ReadQuery(), WaitForRelease()});
    ClientSocket socket;
    RecordingEvents recorder(socket);
    Start(socket, "127.0.0.1", server.port());
    QTRY_VERIFY_WITH_TIMEOUT(socket.active(), Patience);

    socket.setActive(false);
    QCOMPARE(Listed(recorder.events),
             (QStringList{"lookup", "connecting", "connect active", "disconnect inactive"}));
    QTRY_VERIFY_WITH_TIMEOUT(server.sawClientClose(), Patience);
}

void ClientSocketTest::destructionClosesWithoutEvents() {
    LoopbackWhoisServer server({ReadQuery(), Send("part\r\n"), WaitForRelease()});
    auto receiving = std::make_unique<ClientSocket>();
    RecordingEvents recorder(*receiving);
    Start(*receiving, "127.0.0.1", server.port());
    QTRY_COMPARE_WITH_TIMEOUT(Bytes(recorder.received), QByteArray("part\r\n"), Patience);
    receiving.reset();
    QTRY_VERIFY_WITH_TIMEOUT(server.sawClientClose(), Patience);

    // Destroyed while its lookup runs: the lookup's result goes nowhere.
    auto lookingUp = std::make_unique<ClientSocket>();
    RecordingEvents early(*lookingUp);
    Start(*lookingUp, "localhost", server.port());
    lookingUp.reset();
    QTest::qWait(200);

    QCOMPARE(Listed(recorder.events),
             (QStringList{"lookup", "connecting", "connect active", "read"}));
    QCOMPARE(Listed(early.events), QStringList{"lookup"});
}

SKIPPING_QTEST_MAIN(ClientSocketTest)
#include "ClientSocketTest.moc"
