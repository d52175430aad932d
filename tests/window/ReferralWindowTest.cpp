// Following a referral from the real main window over real TCP to whois servers on loopback
// port 43, and moving between the replies in the pane.
#include "Unit1/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i) {
        entries << box.itemText(i);
    }
    return entries;
}

int CaretLine(const TZirerForm& w) {
    return w.Info->caret().line;
}

} // namespace

class ReferralWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void ctrlJAsksTheReferredServerThenAltUpDownMoveBetweenReplies();
    void referralToAnotherPortIsShownNotFollowed_data();
    void referralToAnotherPortIsShownNotFollowed();
    void altDownInTheServerBoxStillDropsItsList();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void ReferralWindowTest::ctrlJAsksTheReferredServerThenAltUpDownMoveBetweenReplies() {
    LoopbackWhoisServer second({ReadQuery(), Send("domain: example\r\nstatus: active\r\n")},
                               ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(second.listening(), "port 43 on loopback needs root");
    // An earlier referral in the same reply is passed over for the last one.
    LoopbackWhoisServer first({ReadQuery(), Send("refer: whois.invalid\r\n"
                                                 "remarks: ask whois.invalid for more\r\n"
                                                 "ReferralServer: whois://" +
                                                 second.address() + "\r\n\r\n")},
                              ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(first.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    const QStringList listBefore = Entries(*w->ServerList);

    AskServer(*w, Latin1(first.address()), U(" 日本.jp "));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    // Whatever was typed meanwhile into the server box, the referral names the server.
    w->ServerList->setEditText(QStringLiteral("whois.example"));
    QTest::keyClick(w->InputData, Qt::Key_J, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(second.done(), true, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);

    QCOMPARE(Bytes(second.query()), QByteArray(" \x93\xfa\x96\x7b.jp \r\n"));
    QCOMPARE(w->ServerList->currentText(), Latin1(second.address()));
    QCOMPARE(Entries(*w->ServerList), listBefore);
    const Text expected = "BrenmarWhois\r\n"
                          "refer: whois.invalid\r\r\n"
                          "remarks: ask whois.invalid for more\r\r\n"
                          "ReferralServer: whois://" +
                          second.address() +
                          "\r\r\n"
                          "\r\r\n"
                          "domain: example\r\r\n"
                          "status: active\r\r\n";
    QCOMPARE(w->Info->text(), expected);

    // The caret is at the end, in the second reply: Alt+Up goes to its start, then to the
    // first reply's; Alt+Down comes back. The pane takes the focus, where the caret is heard.
    QTest::keyClick(w->InputData, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 5);
    QCOMPARE(w->Info->caret().column, 0);
    QVERIFY(w->Info->hasFocus());
    QTest::keyClick(w->Info, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 1);
    QTest::keyClick(w->Info, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 1); // nothing above the first reply
    w->NextReply1->trigger();
    QCOMPARE(CaretLine(*w), 5);
    QTest::keyClick(w->Info, Qt::Key_Down, Qt::AltModifier); // nothing below the newest reply
    QCOMPARE(CaretLine(*w), 5);

    // Clear forgets where the replies began: Ctrl+J finds nothing to follow.
    QTest::mouseClick(w->ToolButton13, Qt::LeftButton);
    QTest::keyClick(w->Info, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(w->Sb->currentMessage(), U("照会先が見つかりません"));
    QTest::keyClick(w->Info, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 0);
}

void ReferralWindowTest::referralToAnotherPortIsShownNotFollowed_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("status");
    QTest::newRow("another port") << QByteArray("ReferralServer: whois://whois.example.net:4343")
                                  << U("照会先 whois.example.net はポート 4343 を指定しているため"
                                       "問い合わせません");
    QTest::newRow("rwhois") << QByteArray("ReferralServer: rwhois://rwhois.example.net:4321")
                            << U("照会先 rwhois.example.net は RWhois サーバーのため問い合わせ"
                                 "ません");
}

void ReferralWindowTest::referralToAnotherPortIsShownNotFollowed() {
    QFETCH(QByteArray, line);
    QFETCH(QString, status);
    LoopbackWhoisServer server({ReadQuery(), Send(line.toStdString() + "\n")}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);

    w->FollowReferral1->trigger();
    QCOMPARE(w->Sb->currentMessage(), status);
    QCOMPARE(w->ServerList->currentText(), Latin1(server.address()));
    QTest::qWait(100);
    QCOMPARE(w->Sb->currentMessage(), status); // no query started
}

void ReferralWindowTest::altDownInTheServerBoxStillDropsItsList() {
    folder_->write(QStringLiteral("Brenmar.LST"), "alpha\r\nbeta\r\n");
    auto w = ShownWindow();
    w->ServerList->setFocus();
    QTest::keyClick(w->ServerList, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(w->ServerList->view()->isVisible());
    w->ServerList->hidePopup();
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ReferralWindowTest test;
    return RunTestCases(test, argc, argv);
}

#include "ReferralWindowTest.moc"
