// The About window is modal, yet a whois reply that is arriving goes on reaching the main
// window's output pane while it is open: real windows, a real whois server on loopback.
#include "Unit1/form/ZirerForm.h"
#include "Unit2/AboutForm.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace brenmar;
using namespace brenmar::test;

class AboutWhileQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void replyKeepsArrivingWhileAboutIsOpen();
};

void AboutWhileQueryTest::replyKeepsArrivingWhileAboutIsOpen() {
    LoopbackWhoisServer server({ReadQuery(), Send("before the About window\r\n"), WaitForRelease(),
                                Send("while it is open\r\n")},
                               ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    ExecutableFolderForTest folder; // no list file and no logo file beside the "executable"

    auto mainWindow = ShownWindow();
    TAboutForm about;
    ZirerForm = mainWindow.get();
    AboutForm = &about;
    AskServer(*mainWindow, Latin1(server.address()));
    QVERIFY(
        QTest::qWaitFor([&] { return PaneHolds(*mainWindow, "before the About window"); }, 10000));
    QCOMPARE(Bytes(server.query()), QByteArray("example.jp\r\n"));

    bool arrivedWhileOpen = false;
    QTimer::singleShot(0, &about, [&] {
        server.release();
        arrivedWhileOpen = QTest::qWaitFor(
            [&] { return about.isVisible() && PaneHolds(*mainWindow, "while it is open"); }, 10000);
        QTest::keyClick(about.focusWidget(), Qt::Key_Return);
    });
    mainWindow->VerInfo->trigger(); // shows the About window modally
    QVERIFY(arrivedWhileOpen);
    QVERIFY(!about.isVisible());

    AboutForm = nullptr;
    ZirerForm = nullptr;
}

SKIPPING_QTEST_MAIN(AboutWhileQueryTest)
#include "AboutWhileQueryTest.moc"
