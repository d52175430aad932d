// The commands on the output pane of the real main window under Qt's offscreen platform: Clear
// while a reply arrives, the six edit actions against the focused control, their keys, and the
// logo.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "platform/LogoImage.h"
#include "platform/Settings.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/OpenedAddresses.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

using namespace brenmar;
using namespace brenmar::test;

namespace {

QClipboard& Clipboard() {
    return *QGuiApplication::clipboard();
}

// Sets the clipboard to `text`, or empties it for a null string.
void SetClipboard(const QString& text) {
    if (text.isNull()) {
        Clipboard().clear();
    } else {
        Clipboard().setText(text);
    }
}

// The edit actions' enabled states in the order cut, copy, paste, delete, select all, undo:
// the action's letter when enabled, "-" when not.
QString EnabledStates(const TZirerForm& w) {
    QString out;
    const std::pair<QAction*, char> actions[] = {{w.EditCut1, 'X'},       {w.EditCopy1, 'C'},
                                                 {w.EditPaste1, 'P'},     {w.EditDelete1, 'D'},
                                                 {w.EditSelectAll1, 'A'}, {w.EditUndo1, 'U'}};
    for (const auto& [action, letter] : actions) {
        out += action->isEnabled() ? QChar::fromLatin1(letter) : QChar(u'-');
    }
    return out;
}

QWidget* Focus(TZirerForm& w, const QString& control) {
    QWidget* target = control == "pane"    ? static_cast<QWidget*>(w.Info)
                      : control == "query" ? static_cast<QWidget*>(w.InputData)
                                           : static_cast<QWidget*>(w.ServerList);
    target->setFocus();
    return QApplication::focusWidget();
}

QByteArray ControlText(const TZirerForm& w, const QString& control) {
    if (control == "pane") {
        return Bytes(w.Info->text());
    }
    return (control == "query" ? w.InputData->text() : w.ServerList->currentText()).toUtf8();
}

} // namespace

class PaneCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void clearDuringQueryKeepsTheLineInProgressAndStatus();
    void clearIsOneStepToUndo();
    void actionsEnabledByFocusedControl_data();
    void actionsEnabledByFocusedControl();
    void keysActOnFocusedControl_data();
    void keysActOnFocusedControl();
    void undoKeyAndButtonsKeepToControlTypedIn();
    void logoOpensMakersAddress();
};

void PaneCommandsTest::clearDuringQueryKeepsTheLineInProgressAndStatus() {
    LoopbackWhoisServer server(
        {ReadQuery(), Send("line one\r\nfirst part "), WaitForRelease(), Send("rest\r\nnext\r\n")},
        ServerEnd::Close, ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    auto w = ShownWindow();
    AskServer(*w, Latin1(server.address()));
    QTRY_COMPARE_WITH_TIMEOUT(w->Info->text(), Text("BrenmarWhois\r\nline one\r\r\n"), 10000);
    QTest::qWait(100); // the first part of the next line is in the receive buffer by now
    const QString status = w->Sb->currentMessage();
    QCOMPARE(status, U("Connected ") + Latin1(server.address()));

    QTest::mouseClick(w->ToolButton13, Qt::LeftButton);
    QCOMPARE(w->Info->text(), Text());
    QCOMPARE(w->Sb->currentMessage(), status);
    QCOMPARE(static_cast<QWidget*>(w->InputData), QApplication::focusWidget());

    server.release();
    QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), 10000);
    QCOMPARE(w->Info->text(), Text("first part rest\r\r\nnext\r\r\n"));
}

// Clear from the menu while the query box has the focus, then Ctrl+Z in the pane: the whole
// pane back, byte for byte (Shift_JIS, UTF-8, a CR inside a line, no final line break); Ctrl+Y
// clears again.
void PaneCommandsTest::clearIsOneStepToUndo() {
    auto w = ShownWindow();
    Text pane = "BrenmarWhois\r\n";
    for (int i = 0; i < 2000; ++i) {
        pane += "\x93\xfa\x96\x7b " + std::to_string(i) + "\r\r\n\xe6\x97\xa5\ta\rb\r\n";
    }
    pane += "open end";
    w->Info->setText(pane);
    w->InputData->setFocus();
    w->InputData->setText(QStringLiteral("example.jp"));
    w->Clear1->trigger();
    QCOMPARE(w->Info->text(), Text());
    QCOMPARE(w->InputData->text(), QStringLiteral("example.jp"));
    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w->Info->text() == pane);
    QVERIFY(!w->Info->isUndoAvailable());
    QTest::keyClick(w->Info, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w->Info->text(), Text());
}

void PaneCommandsTest::actionsEnabledByFocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("clearPane");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard"); // null: empty
    QTest::addColumn<QString>("enabled");
    const QString text = QStringLiteral("on the clipboard");
    const QString none;
    // clang-format off
    QTest::newRow("pane at start")            << "pane"   << false << ""    << false << text << "--P-A-";
    QTest::newRow("pane, all selected")       << "pane"   << false << ""    << true  << text << "XCPDA-";
    QTest::newRow("pane, typed in")           << "pane"   << false << "x"   << false << text << "--P-AU";
    QTest::newRow("pane, clipboard empty")    << "pane"   << false << ""    << false << none << "----A-";
    QTest::newRow("pane cleared, undoable")   << "pane"   << true  << ""    << false << text << "--P--U";
    QTest::newRow("pane cleared, typed in")   << "pane"   << true  << "x"   << true  << none << "XC-DAU";
    QTest::newRow("query box empty")          << "query"  << false << ""    << false << text << "--P---";
    QTest::newRow("query box typed in")       << "query"  << false << "abc" << false << text << "--P-AU";
    QTest::newRow("query box, all selected")  << "query"  << false << "abc" << true  << text << "XCPDAU";
    QTest::newRow("query box, no clipboard")  << "query"  << false << "abc" << true  << none << "XC-DAU";
    QTest::newRow("server box")               << "server" << false << ""    << false << text << "------";
    QTest::newRow("server box, all selected") << "server" << false << "abc" << true  << text << "------";
    // clang-format on
}

void PaneCommandsTest::actionsEnabledByFocusedControl() {
    QFETCH(QString, control);
    QFETCH(bool, clearPane);
    QFETCH(QString, typed);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QString, enabled);
    ExecutableFolderForTest folder;
    SetClipboard(clipboard);
    auto w = ShownWindow();
    if (clearPane) {
        QTest::mouseClick(w->ToolButton13, Qt::LeftButton);
    }
    QWidget* focused = Focus(*w, control);
    QTest::keyClicks(focused, typed);
    if (selectAll) {
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    }
    QCOMPARE(EnabledStates(*w), enabled);
}

void PaneCommandsTest::keysActOnFocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");   // typed into the query box, or set as the server box's
    QTest::addColumn<bool>("selectAll"); // or the caret to the start
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("clipboard");
    const int ctrl = Qt::ControlModifier;
    const int del = Qt::Key_Delete;
    const QString kept = QStringLiteral("kept");
    // clang-format off
    QTest::newRow("pane: Del, nothing selected") << "pane" << "" << false << del << 0 << QByteArray("renmarWhois\r\n") << kept;
    QTest::newRow("pane: Del, all selected")     << "pane" << "" << true << del << 0 << QByteArray() << kept;
    QTest::newRow("pane: Ctrl+X, all selected")  << "pane" << "" << true << int(Qt::Key_X) << ctrl << QByteArray() << "BrenmarWhois\n";
    QTest::newRow("pane: Ctrl+C, nothing selected") << "pane" << "" << false << int(Qt::Key_C) << ctrl << QByteArray("BrenmarWhois\r\n") << kept;
    QTest::newRow("pane: Ctrl+V at the start")   << "pane" << "" << false << int(Qt::Key_V) << ctrl << QByteArray("keptBrenmarWhois\r\n") << kept;
    QTest::newRow("query box: Del, nothing selected") << "query" << "abc" << false << del << 0 << QByteArray("bc") << kept;
    QTest::newRow("query box: Ctrl+X")           << "query" << "abc" << true << int(Qt::Key_X) << ctrl << QByteArray() << "abc";
    QTest::newRow("query box: Ctrl+V over all")  << "query" << "abc" << true << int(Qt::Key_V) << ctrl << QByteArray("kept") << kept;
    QTest::newRow("server box: Del, nothing selected") << "server" << "whois.test" << false << del << 0 << QByteArray("hois.test") << kept;
    QTest::newRow("server box: Del, all selected") << "server" << "whois.test" << true << del << 0 << QByteArray() << kept;
    QTest::newRow("server box: Ctrl+C")          << "server" << "whois.test" << true << int(Qt::Key_C) << ctrl << QByteArray("whois.test") << "whois.test";
    QTest::newRow("server box: Ctrl+X")          << "server" << "whois.test" << true << int(Qt::Key_X) << ctrl << QByteArray() << "whois.test";
    QTest::newRow("server box: Ctrl+V over all") << "server" << "whois.test" << true << int(Qt::Key_V) << ctrl << QByteArray("kept") << kept;
    // clang-format on
}

void PaneCommandsTest::keysActOnFocusedControl() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, after);
    QFETCH(QString, clipboard);
    ExecutableFolderForTest folder;
    SetClipboard(QStringLiteral("kept"));
    auto w = ShownWindow();
    if (control == "server") {
        w->ServerList->setEditText(text);
    }
    QWidget* focused = Focus(*w, control);
    if (control == "query") {
        QTest::keyClicks(focused, text);
    }
    if (selectAll) {
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::keyClick(focused, Qt::Key_Home,
                        control == "pane" ? Qt::ControlModifier : Qt::NoModifier);
    }
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ControlText(*w, control), after);
    QCOMPARE(Clipboard().text(), clipboard);
    QCOMPARE(QApplication::focusWidget(), focused);
}

void PaneCommandsTest::undoKeyAndButtonsKeepToControlTypedIn() {
    ExecutableFolderForTest folder;
    SetClipboard(QStringLiteral("kept"));
    auto w = ShownWindow();
    QTest::keyClick(w->Info, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->Info, QStringLiteral("typed"));
    w->InputData->setFocus();
    QTest::keyClicks(w->InputData, QStringLiteral("example.jp"));

    // Alt+Backspace undoes the query box's last edit, not the pane's.
    QTest::keyClick(w->InputData, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w->InputData->text(), QString());
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\ntyped"));

    // The buttons work on the control typed in and leave the focus there.
    QTest::keyClicks(w->InputData, QStringLiteral("abc"));
    w->InputData->setSelection(1, 2);
    QTest::mouseClick(w->ToolButton4, Qt::LeftButton); // cut
    QCOMPARE(w->InputData->text(), QStringLiteral("a"));
    QCOMPARE(Clipboard().text(), QStringLiteral("bc"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->InputData));
    QTest::mouseClick(w->ToolButton6, Qt::LeftButton); // paste
    QCOMPARE(w->InputData->text(), QStringLiteral("abc"));
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\ntyped"));

    // In the pane, Alt+Backspace undoes the pane's typing.
    w->Info->setFocus();
    QTest::keyClick(w->Info, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w->Info->text(), Text("BrenmarWhois\r\n"));
    QCOMPARE(w->InputData->text(), QStringLiteral("abc"));
}

void PaneCommandsTest::logoOpensMakersAddress() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    OpenedAddresses opener;
    QTest::mouseClick(w->CMark, Qt::LeftButton);
    QCOMPARE(opener.opened, QList<QUrl>{QUrl(QString::fromUtf8(MakerWebAddress))});
    QVERIFY(w->isVisible());
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    PaneCommandsTest test;
    return RunTestCases(test, argc, argv);
}

#include "PaneCommandsTest.moc"
