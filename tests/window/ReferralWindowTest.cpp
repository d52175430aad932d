// Following a referral from the real main window over real TCP to whois servers on loopback
// port 43, and moving between the replies in the pane.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// An upper bound in milliseconds, not a delay: a QTRY wait returns as soon as its condition holds,
// so the full ten seconds pass just when a test is about to fail.
constexpr int Patience = 10000;

// Reads the dropped list in order and leaves out the edit text, so two snapshots are equal when
// the same entries stand in the same order, duplicates included.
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

// Opens the pane's context menu at `point` and chooses `item` from inside its loop; the items
// the menu offered.
QStringList ChooseFromContextMenu(OutputPane& pane, const QPoint& point, const QString& item) {
    QStringList offered;
    // The timer has to be started before the event is sent. Sending it opens the menu, and the
    // call does not return until the menu closes, so code placed after it would come too late to
    // choose anything.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == item) {
                chosen = action;
            }
        }
        // The texts have been copied by now and the actions outlive the closing. The menu goes
        // first so that the chosen command runs with no popup open.
        menu->close();
        if (chosen != nullptr) {
            chosen->trigger();
        }
    });
    // The event goes to the viewport, where a scroll area receives its mouse input. `point` is
    // therefore in viewport coordinates, like the points given to linkAt() and mouseClick() below.
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, pane.viewport()->mapToGlobal(point));
    QApplication::sendEvent(pane.viewport(), &request);
    return offered;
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
    void ctrlClickAndTheContextMenuFollowTheLink();
    void ctrlJFollowsJpnicsNoMatchListToTheRegistryHoldingTheAddress();
    void ctrlClickOnAServerOfTheNoMatchListAsksIt();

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

    // The caret waits where the second reply began. From its end, Alt+Up goes to its start,
    // then to the first reply's; Alt+Down comes back. The pane takes the focus, where the caret
    // is heard.
    QCOMPARE(CaretLine(*w), 5);
    QTest::keyClick(w->Info, Qt::Key_End, Qt::ControlModifier);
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

    // A hand edit above a reply's start, and its undo, keep the mark on the reply's first line.
    w->Info->select({2, 0}, {3, 0});
    w->Info->run(EditCommand::Delete);
    QTest::keyClick(w->Info, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 4);
    QCOMPARE(w->Info->shownLine(4), U("domain: example"));
    w->Info->run(EditCommand::Undo);
    w->Info->select({2, 0}, {2, 0});
    QTest::keyClick(w->Info, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 5);
    // Joining the reply's first line to the one above moves its mark to the next line; the
    // undo gives the mark back to the line it was on, and only there.
    const auto marksFromTop = [&w] {
        std::vector<int> lines;
        w->Info->select({0, 0}, {0, 0});
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(w->Info, Qt::Key_Down, Qt::AltModifier);
            if (lines.empty() || lines.back() != CaretLine(*w)) {
                lines.push_back(CaretLine(*w));
            }
        }
        return lines;
    };
    w->Info->select({4, 1}, {5, 0});
    w->Info->run(EditCommand::Delete);
    QCOMPARE(marksFromTop(), std::vector<int>({1, 5}));
    w->Info->run(EditCommand::Undo);
    QCOMPARE(marksFromTop(), std::vector<int>({1, 5}));
    QCOMPARE(w->Info->shownLine(5), U("domain: example"));
    // Removing the reply's first line moves its mark to the next line; undo and redo give it
    // back and take it away again.
    w->Info->select({5, 0}, {6, 0});
    w->Info->run(EditCommand::Delete);
    QCOMPARE(marksFromTop(), std::vector<int>({1, 5}));
    QCOMPARE(w->Info->shownLine(5), U("status: active"));
    w->Info->run(EditCommand::Undo);
    QCOMPARE(marksFromTop(), std::vector<int>({1, 5}));
    QCOMPARE(w->Info->shownLine(5), U("domain: example"));
    w->Info->run(EditCommand::Redo);
    QCOMPARE(marksFromTop(), std::vector<int>({1, 5}));
    QCOMPARE(w->Info->shownLine(5), U("status: active"));

    // Clear forgets where the replies began: Ctrl+J finds nothing to follow.
    QTest::mouseClick(w->ToolButton13, Qt::LeftButton);
    QTest::keyClick(w->Info, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(w->Sb->currentMessage(), U("照会先が見つかりません"));
    QTest::keyClick(w->Info, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(CaretLine(*w), 0);
}

// Each row pairs a referral line with the status text that refuses it. The second row has both a
// foreign scheme and a port other than 43, and expects the RWhois message, so the scheme is what
// decides there.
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
    // A query would change the status text from the event loop, so the loop gets 100 ms to run
    // before the text is compared again.
    QTest::qWait(100);
    QCOMPARE(w->Sb->currentMessage(), status); // no query started

    // The host is a link all the same; Ctrl+click on it says why it is not followed.
    w->Sb->clearMessage();
    const QString host =
        QString::fromLatin1(line).section(QStringLiteral("://"), 1).section(QLatin1Char(':'), 0, 0);
    const QPoint link = PointOn(*w->Info, host);
    QVERIFY(w->Info->linkAt(link).has_value());
    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    QCOMPARE(w->Sb->currentMessage(), status);
    QCOMPARE(w->ServerList->currentText(), Latin1(server.address()));
}

// Alt+Down is also the window-wide shortcut of NextReply1. In the server box the key has to reach
// the box, or its list could not be opened from the keyboard.
void ReferralWindowTest::altDownInTheServerBoxStillDropsItsList() {
    // The list file must exist before ShownWindow(), since the window reads it while it is being
    // built.
    folder_->write(QStringLiteral("Brenmar.LST"), "alpha\r\nbeta\r\n");
    auto w = ShownWindow();
    w->ServerList->setFocus();
    QTest::keyClick(w->ServerList, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(w->ServerList->view()->isVisible());
    w->ServerList->hidePopup();
}

void ReferralWindowTest::ctrlClickAndTheContextMenuFollowTheLink() {
    // The three servers form a chain, first to second to third, and are built from its end because
    // each reply names the address of the next. The two referral labels differ, "Registrar WHOIS
    // Server:" and "Whois Server:", so both forms are followed here.
    LoopbackWhoisServer third({ReadQuery(), Send("domain: example\r\n")}, ServerEnd::Close,
                              ServerPort::Whois);
    SKIP_UNLESS(third.listening(), "port 43 on loopback needs root");
    LoopbackWhoisServer second({ReadQuery(), Send("Whois Server: " + third.address() + "\r\n")},
                               ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(second.listening(), "port 43 on loopback needs root");
    LoopbackWhoisServer first(
        {ReadQuery(), Send("Registrar WHOIS Server: " + second.address() + "\r\nremarks: x\r\n")},
        ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(first.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(first.address()), U("example.jp"));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);

    // A click without Ctrl only puts the caret there; Ctrl+click beside the line's end is no
    // click on the link.
    const QPoint link = PointOn(*w->Info, Latin1(second.address()));
    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    // Same height as the link, but 8 pixels from the right edge of the viewport and so past the
    // end of the text. It shows that the link ends with its characters and does not fill the row.
    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(w->Info->viewport()->width() - 8, link.y()));
    QTest::qWait(100);
    QCOMPARE(w->ServerList->currentText(), Latin1(first.address()));
    QCOMPARE(ChooseFromContextMenu(*w->Info, QPoint(w->Info->viewport()->width() - 8, link.y()),
                                   U("このサーバーに問い合わせる"))
                 .contains(U("このサーバーに問い合わせる")),
             false);

    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::ControlModifier, link);
    QTRY_COMPARE_WITH_TIMEOUT(second.done(), true, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QCOMPARE(Bytes(second.query()), QByteArray("example.jp\r\n"));
    QCOMPARE(w->ServerList->currentText(), Latin1(second.address()));

    // The third address came with the second reply, so its point is looked up now, after that
    // reply has been added to the pane.
    const QStringList offered = ChooseFromContextMenu(
        *w->Info, PointOn(*w->Info, Latin1(third.address())), U("このサーバーに問い合わせる"));
    // value(0) gives an empty string for an empty list, so if no menu opened the comparison fails
    // with a message instead of reading out of range.
    QCOMPARE(offered.value(0), U("このサーバーに問い合わせる"));
    QTRY_COMPARE_WITH_TIMEOUT(third.done(), true, Patience);
    QCOMPARE(Bytes(third.query()), QByteArray("example.jp\r\n"));
    QCOMPARE(w->ServerList->currentText(), Latin1(third.address()));
}

// JPNIC answers for an address it does not hold with "No match!!" and the regional registries'
// servers: Ctrl+J asks the one whose RDAP service IANA's file names for the address.
void ReferralWindowTest::ctrlJFollowsJpnicsNoMatchListToTheRegistryHoldingTheAddress() {
    LoopbackWhoisServer registry({ReadQuery(), Send("inetnum: 43.0.0.0 - 43.63.255.255\r\n")},
                                 ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(registry.listening(), "port 43 on loopback needs root");
    LoopbackWhoisServer jpnic({ReadQuery(), Send("No match!!\n\nReference: WHOIS servers of RIRs\n"
                                                 "  FIRST WHOIS(whois.invalid)\n"
                                                 "  SECOND WHOIS(" +
                                                 registry.address() + ")\n")},
                              ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(jpnic.listening(), "port 43 on loopback needs root");
    QTemporaryDir home;
    const ConfigHomeForTest configHome(home.path());
    QDir().mkpath(home.path() + QStringLiteral("/BrenmarWhois/rdap"));
    QFile ipv4(home.path() + QStringLiteral("/BrenmarWhois/rdap/ipv4.json"));
    QVERIFY(ipv4.open(QIODevice::WriteOnly));
    ipv4.write(QByteArray(R"({"services":[[["43.0.0.0/8"],["https://)") +
               registry.address().c_str() + "/\"]]]}");
    ipv4.close();

    auto w = ShownWindow();
    AskServer(*w, Latin1(jpnic.address()), QStringLiteral("43.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QTest::keyClick(w->InputData, Qt::Key_J, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(registry.done(), true, Patience);
    QCOMPARE(w->ServerList->currentText(), Latin1(registry.address()));
    QCOMPARE(Bytes(registry.query()), QByteArray("43.0.0.1\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(w->Info->text().find("inetnum: 43.0.0.0") != Text::npos, Patience);
}

// Each server of JPNIC's list is a link over its host; the same words above "No match!!" are none.
void ReferralWindowTest::ctrlClickOnAServerOfTheNoMatchListAsksIt() {
    LoopbackWhoisServer registry({ReadQuery(), Send("inetnum: 43.0.0.0 - 43.63.255.255\r\n")},
                                 ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(registry.listening(), "port 43 on loopback needs root");
    const std::string forged = "198.51.100.7";
    LoopbackWhoisServer jpnic({ReadQuery(), Send("  FORGED WHOIS(" + forged +
                                                 ")\nNo match!!\n\nReference: WHOIS servers of "
                                                 "RIRs\n  FIRST WHOIS(whois.invalid)\n"
                                                 "  SECOND WHOIS(" +
                                                 registry.address() + ")\n")},
                              ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(jpnic.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(jpnic.address()), QStringLiteral("43.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);

    QVERIFY(!ChooseFromContextMenu(*w->Info, PointOn(*w->Info, Latin1(forged)),
                                   U("このサーバーに問い合わせる"))
                 .contains(U("このサーバーに問い合わせる")));
    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      PointOn(*w->Info, Latin1(registry.address() + ")")));
    QTRY_COMPARE_WITH_TIMEOUT(registry.done(), true, Patience);
    QCOMPARE(Bytes(registry.query()), QByteArray("43.0.0.1\r\n"));
    QCOMPARE(w->ServerList->currentText(), Latin1(registry.address()));
    QTRY_VERIFY_WITH_TIMEOUT(PaneHolds(*w, "inetnum: 43.0.0.0"), Patience);

    // An edit of "No match!!" unmakes the list: its servers are links no more.
    QTest::mouseClick(w->Info->viewport(), Qt::LeftButton, Qt::NoModifier,
                      PointOn(*w->Info, QStringLiteral("No match!!")));
    QTest::keyClick(w->Info, Qt::Key_Delete);
    QVERIFY(PaneHolds(*w, "\no match!!"));
    QVERIFY(!ChooseFromContextMenu(*w->Info, PointOn(*w->Info, Latin1(registry.address() + ")")),
                                   U("このサーバーに問い合わせる"))
                 .contains(U("このサーバーに問い合わせる")));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    ReferralWindowTest test;
    return RunTestCases(test, argc, argv);
}

#include "ReferralWindowTest.moc"
