// The About window is modal, yet a whois reply that is arriving goes on reaching the main
// window's output pane while it is open: real windows, a real whois server on loopback.
#include "Unit1/OutputPane.h"
#include "Unit1/ZirerForm.h"
#include "Unit2/AboutForm.h"
#include "platform/ExecutableFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brenmar;

namespace {

// An address of its own, so that other tests' servers on port 43 do not meet this one.
const char* const ServerAddress = "127.0.0.62";

bool PaneHolds(const TZirerForm& window, const char* line) {
    return window.Info->toPlainText().contains(QLatin1String(line));
}

} // namespace

class AboutWhileQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void replyKeepsArrivingWhileAboutIsOpen();
};

void AboutWhileQueryTest::replyKeepsArrivingWhileAboutIsOpen() {
    QTcpServer server;
    if (!server.listen(QHostAddress(QString::fromLatin1(ServerAddress)), 43)) {
        QSKIP("port 43 on loopback needs root");
    }
    QTemporaryDir folder; // no list file and no logo file beside the "executable"
    OverrideExecutableFolderForTesting(folder.path().toStdString() + "/");

    TZirerForm mainWindow;
    TAboutForm about;
    ZirerForm = &mainWindow;
    AboutForm = &about;
    mainWindow.show();
    mainWindow.ServerList->setCurrentText(QString::fromLatin1(ServerAddress));
    mainWindow.InputData->setText(QStringLiteral("example.jp"));
    QTest::keyClick(mainWindow.InputData, Qt::Key_Return);

    QVERIFY(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray query;
    QVERIFY(QTest::qWaitFor(
        [&] {
            query += peer->readAll();
            return query.endsWith("\r\n");
        },
        10000));
    QCOMPARE(query, QByteArray("example.jp\r\n"));
    peer->write("before the About window\r\n");
    QVERIFY(
        QTest::qWaitFor([&] { return PaneHolds(mainWindow, "before the About window"); }, 10000));

    bool arrivedWhileOpen = false;
    QTimer::singleShot(0, &about, [&] {
        peer->write("while it is open\r\n");
        peer->disconnectFromHost();
        arrivedWhileOpen = QTest::qWaitFor(
            [&] { return about.isVisible() && PaneHolds(mainWindow, "while it is open"); }, 10000);
        QTest::keyClick(about.focusWidget(), Qt::Key_Return);
    });
    mainWindow.VerInfo->trigger(); // shows the About window modally
    QVERIFY(arrivedWhileOpen);
    QVERIFY(!about.isVisible());

    AboutForm = nullptr;
    ZirerForm = nullptr;
    OverrideExecutableFolderForTesting("");
}

QTEST_MAIN(AboutWhileQueryTest)
#include "AboutWhileQueryTest.moc"
