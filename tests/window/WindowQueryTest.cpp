// Queries from the real main window over real TCP to a whois server on loopback port 43 that
// the test runs in its own event loop: what goes out, what reaches the pane and the status bar,
// and the Exit and About commands while a reply is still arriving.
#include "Unit1/OutputPane.h"
#include "Unit1/ZirerForm.h"
#include "Unit2/AboutForm.h"
#include "platform/Application.h"
#include "tests/window/WindowTestSupport.h"
#include "whois/JisDecode.h"
#include "whois/PaneText.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace brenmar;
using brenmar::test::ExecutableFolderForTest;

namespace {

// Port 43 is the only port the exchange uses; other tests take 127.0.0.2 and 127.0.0.3.
constexpr const char* ServerAddress = "127.0.0.4";

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Serves one connection: reads the query line, then sends the reply in pieces, one every
// `interval` milliseconds, and closes.
class ScriptedWhoisServer : public QObject {
  public:
    ScriptedWhoisServer(QList<QByteArray> pieces, int interval) : pieces_(std::move(pieces)) {
        timer_.setInterval(interval);
        connect(&timer_, &QTimer::timeout, this, [this] { sendNext(); });
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    bool listen() { return server_.listen(QHostAddress(QString::fromLatin1(ServerAddress)), 43); }
    QByteArray received;
    int sent = 0;

  private:
    void accept() {
        socket_ = server_.nextPendingConnection();
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            received += socket_->readAll();
            if (received.endsWith("\r\n") && !timer_.isActive()) {
                timer_.start();
            }
        });
    }
    void sendNext() {
        if (sent < pieces_.size()) {
            socket_->write(pieces_.at(sent++));
            return;
        }
        timer_.stop();
        socket_->disconnectFromHost();
    }

    QList<QByteArray> pieces_;
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    QTimer timer_;
};

QList<QByteArray> Pieces(const QByteArray& bytes, int size) {
    QList<QByteArray> out;
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        out << bytes.mid(at, size);
    }
    return out;
}

QList<QByteArray> NumberedLines(int count) {
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i) {
        out << QByteArray("line ") + QByteArray::number(i) + "\r\n";
    }
    return out;
}

bool PaneHolds(const TZirerForm& w, const char* text) {
    return w.Info->text().find(text) != Text::npos;
}

std::unique_ptr<TZirerForm> WindowAskingServer() {
    auto w = std::make_unique<TZirerForm>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get())) {
        qWarning("the main window did not become active");
    }
    w->ServerList->setEditText(QString::fromLatin1(ServerAddress));
    w->InputData->setFocus();
    return w;
}

} // namespace

class WindowQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void replyReachesPaneLineByLine();
    void exitEndsAtOnceWhileReplyArrives();
    void aboutShowsWhileReplyGoesOn();
};

void WindowQueryTest::replyReachesPaneLineByLine() {
    const QByteArray reply = "Domain Information:\r\n"
                             "[Name] \x1b$B0!\x1b(B example\r\n"
                             "\r\n"
                             "last line\n"
                             "rest without its line end";
    ScriptedWhoisServer server(Pieces(reply, 5), 5);
    if (!server.listen()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    ExecutableFolderForTest folder;
    auto w = WindowAskingServer();
    QStringList statuses;
    connect(w->Sb, &QStatusBar::messageChanged, [&](const QString& s) { statuses << s; });

    // Blanks and Japanese go out as typed, in code page 932.
    w->InputData->setText(U(" 日本.jp "));
    QTest::keyClick(w->InputData, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);

    QCOMPARE(server.received, QByteArray(" \x93\xfa\x96\x7b.jp \r\n"));
    QCOMPARE(statuses,
             QStringList({U("サーバーを検索中"),
                          U("Connected ") + QString::fromLatin1(ServerAddress), U("Disconneted")}));
    PaneText expected(Text("BrenmarWhois\r\n"));
    for (const char* line :
         {"Domain Information:\r", "[Name] \x1b$B0!\x1b(B example\r", "\r", "last line"}) {
        expected.appendLine(DecodeJisText(line));
    }
    QCOMPARE(w->Info->text(), expected.text());
    QCOMPARE(w->InputData->text(), U(" 日本.jp ")); // Enter inserted nothing
}

void WindowQueryTest::exitEndsAtOnceWhileReplyArrives() {
    ScriptedWhoisServer server(NumberedLines(60), 20);
    if (!server.listen()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    ExecutableFolderForTest folder;
    auto w = WindowAskingServer();
    QTest::keyClick(w->InputData, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "line 3\r"), 10000);

    w->Exit->trigger();
    QVERIFY(!w->isVisible());
    const Text atExit = w->Info->text();
    const int sentAtExit = server.sent;
    QTest::qWait(400);
    QVERIFY(server.sent > sentAtExit); // the reply went on arriving
    QCOMPARE(w->Info->text(), atExit);
}

void WindowQueryTest::aboutShowsWhileReplyGoesOn() {
    ScriptedWhoisServer server(NumberedLines(40), 20);
    if (!server.listen()) {
        QSKIP("port 43 on the loopback address cannot be bound here");
    }
    ExecutableFolderForTest folder;
    auto w = WindowAskingServer();
    TAboutForm about;
    AboutForm = &about;
    QTest::keyClick(w->InputData, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "line 1\r"), 10000);

    bool modal = false;
    bool linesArrivedBehind = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (!about.isVisible()) {
            return;
        }
        modal = QApplication::activeModalWidget() == &about;
        if (PaneHolds(*w, "line 20\r")) {
            linesArrivedBehind = true;
            about.accept();
        }
    });
    poll.start(20);
    QTimer::singleShot(10000, &about, &QDialog::reject);
    w->VerInfo->trigger(); // returns when the About window has closed
    poll.stop();
    AboutForm = nullptr;
    QVERIFY(modal);
    QVERIFY(linesArrivedBehind);
    QVERIFY(!about.isVisible());
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    WindowQueryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowQueryTest.moc"
