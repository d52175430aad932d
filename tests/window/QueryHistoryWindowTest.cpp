// The query box's history in the real main window: queries sent over real TCP to whois servers
// on loopback port 43 are recalled with Up and Down and the drop-down, kept in a real list file
// across restarts, and cleared from the box's context menu.
#include "Unit1/form/QueryRecall.h"
#include "Unit1/form/ZirerForm.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/support/WithoutRootRights.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;
const QString HistoryFile = QStringLiteral("History.LST");

QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<no file>";
    }
    return file.readAll();
}

// A server that answers one query with one line.
std::unique_ptr<LoopbackWhoisServer> Answering() {
    return std::make_unique<LoopbackWhoisServer>(
        std::vector<ServerStep>{ReadQuery(), Send("answer\r\n")}, ServerEnd::Close,
        ServerPort::Whois);
}

// Asks `server` for `query` and waits until the reply has ended.
bool Ask(TZirerForm& w, const LoopbackWhoisServer& server, const QString& query) {
    AskServer(w, Latin1(server.address()), query);
    return QTest::qWaitFor([&] { return w.Sb->currentMessage() == U("Disconneted"); }, Patience);
}

// What Up or Down puts into the query box.
QString Press(TZirerForm& w, Qt::Key key) {
    QTest::keyClick(w.InputData, key);
    return w.InputData->text();
}

} // namespace

class QueryHistoryWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void upAndDownStepThroughTheQueriesAsAShellDoes();
    void firstUpAfterSendingShowsThePreviousQuery();
    void sentQueriesSurviveARestart_data();
    void sentQueriesSurviveARestart();
    void theFileKeepsTheNewestThousand();
    void pipeOrUnreadableFileNeverHoldsTheWindow_data();
    void pipeOrUnreadableFileNeverHoldsTheWindow();
    void contextMenuClearsTheHistory();
    void dropDownOffersQueriesStartingWithTheText();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void QueryHistoryWindowTest::upAndDownStepThroughTheQueriesAsAShellDoes() {
    folder_->write(HistoryFile, "c.jp\r\nb.jp\r\na.jp\r\n");
    auto w = ShownWindow();
    w->InputData->setFocus();
    QTest::keyClicks(w->InputData, QStringLiteral("typing"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("c.jp"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("b.jp"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("a.jp"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("a.jp")); // nothing older
    QCOMPARE(Press(*w, Qt::Key_Down), QStringLiteral("b.jp"));
    QCOMPARE(Press(*w, Qt::Key_Down), QStringLiteral("c.jp"));
    QCOMPARE(Press(*w, Qt::Key_Down), QStringLiteral("typing")); // the text being typed is back
    QCOMPARE(Press(*w, Qt::Key_Down), QStringLiteral("typing"));
}

// After Enter the box still shows the query just sent: the first Up shows the one before it.
void QueryHistoryWindowTest::firstUpAfterSendingShowsThePreviousQuery() {
    const auto server = Answering();
    SKIP_UNLESS(server->listening(), "port 43 on loopback needs root");
    folder_->write(HistoryFile, "older.jp\r\n");
    auto w = ShownWindow();
    QVERIFY(Ask(*w, *server, QStringLiteral("sent.jp")));
    QCOMPARE(w->InputData->text(), QStringLiteral("sent.jp"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("older.jp"));
}

void QueryHistoryWindowTest::sentQueriesSurviveARestart_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed read-only: in the configuration folder") << true;
    QTest::newRow("portable: beside the program") << false;
}

// As a user who is not root: queries asked, one of them twice, are there after a restart,
// newest first and once each, as the bytes that were sent.
void QueryHistoryWindowTest::sentQueriesSurviveARestart() {
    QFETCH(bool, installed);
    std::vector<std::unique_ptr<LoopbackWhoisServer>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(Answering());
        SKIP_UNLESS(servers.back()->listening(), "port 43 on loopback needs root");
    }
    folder_->letOthersSearch();
    const QString executableFolder = QFileInfo(folder_->path(QStringLiteral("x"))).absolutePath();
    QTemporaryDir home;
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const ConfigHomeForTest configHome(home.path());
    const passwd* nobody = ::getpwnam("nobody");
    const QFile::Permissions readAndSearch = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (installed) {
        QFile::setPermissions(executableFolder, readAndSearch);
    } else if (::geteuid() == 0 && nobody != nullptr) {
        QVERIFY(::chown(QFile::encodeName(executableFolder).constData(), nobody->pw_uid,
                        nobody->pw_gid) == 0);
    }
    const QString file = installed ? home.path() + QStringLiteral("/BrenmarWhois/") + HistoryFile
                                   : folder_->path(HistoryFile);
    {
        const WithoutRootRights restricted;
        SKIP_UNLESS(restricted.permissionBitsApply(), "cannot leave root's rights here");
        {
            auto w = ShownWindow();
            QVERIFY(Ask(*w, *servers[0], U("日本.jp")));
            QVERIFY(Ask(*w, *servers[1], QStringLiteral("a.jp")));
            QVERIFY(Ask(*w, *servers[2], U("日本.jp")));
        }
        auto w = ShownWindow();
        w->InputData->setFocus();
        w->InputData->clear();
        // Each recalled query brings back the server it went to.
        QCOMPARE(Press(*w, Qt::Key_Up), U("日本.jp"));
        QCOMPARE(w->ServerList->currentText(), Latin1(servers[2]->address()));
        QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("a.jp"));
        QCOMPARE(w->ServerList->currentText(), Latin1(servers[1]->address()));
        QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("a.jp"));
    }
    QCOMPARE(Contents(file), "# BrenmarWhois history 2: server TAB query\r\n" +
                                 QByteArray(servers[2]->address().c_str()) +
                                 "\t\x93\xfa\x96\x7b.jp\r\n" +
                                 QByteArray(servers[1]->address().c_str()) + "\ta.jp\r\n");
    // Other local users may not read what was asked.
    QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    QCOMPARE(QFileInfo::exists(folder_->path(HistoryFile)), !installed);
    QFile::setPermissions(executableFolder, readAndSearch | QFile::WriteOwner);
}

void QueryHistoryWindowTest::theFileKeepsTheNewestThousand() {
    const auto server = Answering();
    SKIP_UNLESS(server->listening(), "port 43 on loopback needs root");
    QByteArray kept;
    // An earlier version's file: now kept with the server of the new query.
    QByteArray expected = "# BrenmarWhois history 2: server TAB query\r\n" +
                          QByteArray(server->address().c_str()) + "\tnew.jp\r\n";
    for (int i = 0; i < 1000; ++i) {
        const QByteArray line = "q" + QByteArray::number(i) + "\r\n";
        kept += line;
        if (i < 999) {
            expected += "\t" + line;
        }
    }
    folder_->write(HistoryFile, kept);
    auto w = ShownWindow();
    QVERIFY(Ask(*w, *server, QStringLiteral("new.jp")));
    QCOMPARE(Contents(folder_->path(HistoryFile)), expected);
}

void QueryHistoryWindowTest::pipeOrUnreadableFileNeverHoldsTheWindow_data() {
    QTest::addColumn<bool>("pipe");
    QTest::newRow("named pipe") << true;
    QTest::newRow("unreadable file") << false;
}

// The window starts and asks as always; the queries of this run are recalled, and what is there
// stays as it was.
void QueryHistoryWindowTest::pipeOrUnreadableFileNeverHoldsTheWindow() {
    QFETCH(bool, pipe);
    const auto server = Answering();
    SKIP_UNLESS(server->listening(), "port 43 on loopback needs root");
    folder_->letOthersSearch();
    const QByteArray path = QFile::encodeName(folder_->path(HistoryFile));
    if (pipe) {
        QVERIFY(::mkfifo(path.constData(), 0666) == 0);
    } else {
        folder_->write(HistoryFile, "secret.jp\r\n");
        QVERIFY(::chmod(path.constData(), 0200) == 0);
    }
    const WithoutRootRights restricted;
    SKIP_UNLESS(pipe || restricted.permissionBitsApply(), "cannot leave root's rights here");
    auto w = ShownWindow();
    QVERIFY(Ask(*w, *server, QStringLiteral("example.jp")));
    w->InputData->clear();
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("example.jp"));
    QVERIFY(TakesTypedKeys(*w));

    struct stat status {};
    QCOMPARE(::stat(path.constData(), &status), 0);
    if (pipe) {
        QVERIFY(S_ISFIFO(status.st_mode));
    } else {
        QCOMPARE(status.st_size, static_cast<off_t>(std::string("secret.jp\r\n").size()));
    }
}

void QueryHistoryWindowTest::contextMenuClearsTheHistory() {
    folder_->write(HistoryFile, "b.jp\r\na.jp\r\n");
    auto w = ShownWindow();
    w->InputData->setFocus();
    // The menu runs its own loop, and the question its own: the item is chosen from inside the
    // one, the answer given from inside the other.
    const auto chooseClear = [&](const QString& answer) {
        QString asked;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == U("履歴を消去")) {
                    QVERIFY(action->isEnabled());
                    menu->close();
                    QTimer::singleShot(50, [&] {
                        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        QVERIFY(box != nullptr);
                        asked = box->text();
                        for (QAbstractButton* button : box->buttons()) {
                            if (button->text() == answer) {
                                button->click();
                            }
                        }
                    });
                    action->trigger();
                }
            }
            menu->close();
        });
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  w->InputData->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w->InputData, &request);
        if (!QTest::qWaitFor([&] { return !asked.isEmpty(); })) {
            qWarning("no question was asked");
        }
        return asked;
    };

    // Asked first; cancelling keeps every query, in the file too.
    QCOMPARE(chooseClear(U("キャンセル")), U("送った検索の履歴 2 件をすべて消去しますか?"));
    QCOMPARE(Contents(folder_->path(HistoryFile)), QByteArray("b.jp\r\na.jp\r\n"));
    QCOMPARE(Press(*w, Qt::Key_Up), QStringLiteral("b.jp"));

    chooseClear(U("消去"));
    QCOMPARE(Contents(folder_->path(HistoryFile)), QByteArray(""));
    w->InputData->clear();
    QCOMPARE(Press(*w, Qt::Key_Up), QString());
    const std::unique_ptr<QMenu> menu(w->InputDataRecall->makeContextMenu());
    QVERIFY(!w->InputDataRecall->clearAction()->isEnabled());
}

// The drop-down lists the queries that start with what is typed, in any case; Enter there sends
// the one picked.
void QueryHistoryWindowTest::dropDownOffersQueriesStartingWithTheText() {
    const auto server = Answering();
    SKIP_UNLESS(server->listening(), "port 43 on loopback needs root");
    folder_->write(HistoryFile, "example.jp\r\nother.jp\r\nEXAMPLE.net\r\n");
    auto w = ShownWindow();
    w->ServerList->setEditText(Latin1(server->address()));
    w->InputData->setFocus();
    QTest::keyClicks(w->InputData, QStringLiteral("ex"));
    QCompleter* completer = w->InputData->completer();
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionCount(), 2);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
    QCOMPARE(Bytes(server->query()), QByteArray("example.jp\r\n"));
    QVERIFY(!completer->popup()->isVisible());
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    QueryHistoryWindowTest test;
    return RunTestCases(test, argc, argv);
}

#include "QueryHistoryWindowTest.moc"
