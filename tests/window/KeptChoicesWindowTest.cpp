// The choices the user makes in the real main window: the pane's zoom by keys and by Ctrl with
// the wheel, and what a window finds again after the one before it closed: the pane's font and
// zoom, the window's size, the server last asked and the find's case option.
#include "Unit1/findbar/FindBar.h"
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/LoopbackWhoisServer.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int Patience = 10000;

int PanePixels(const TZirerForm& w) {
    return QFontInfo(w.Info->font()).pixelSize();
}

void Wheel(TZirerForm& w, int delta, Qt::KeyboardModifiers modifiers) {
    QWidget* view = w.Info->viewport();
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

} // namespace

class KeptChoicesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { folder_ = std::make_unique<ExecutableFolderForTest>(); }
    void cleanup() { folder_.reset(); }
    void zoomByKeysAndWheel();
    void choicesAreBackAfterARestart();

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
};

void KeptChoicesWindowTest::zoomByKeysAndWheel() {
    auto w = ShownWindow();
    QCOMPARE(PanePixels(*w), 12);
    const QFont controls = w->InputData->font();
    QTest::keyClick(w->Info, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 13);                                     // 110 %
    QTest::keyClick(w->Info, Qt::Key_Semicolon, Qt::ControlModifier); // Ctrl++ on a JIS keyboard
    QCOMPARE(PanePixels(*w), 15);                                     // 125 %
    QTest::keyClick(w->Info, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(w->Info, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(w->Info, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 11); // 90 %
    QTest::keyClick(w->Info, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 12);

    // Ctrl with the wheel: a step a notch, a half notch waiting for the other half; the view
    // does not scroll meanwhile. The wheel alone scrolls as ever.
    Text lines;
    for (int i = 0; i < 300; ++i) {
        lines += "line\r\n";
    }
    w->Info->setText(lines);
    const int top = w->Info->verticalScrollBar()->value();
    Wheel(*w, 120, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 13);
    Wheel(*w, 60, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 13);
    Wheel(*w, 60, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 15);
    Wheel(*w, -240, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 12);
    QCOMPARE(w->Info->verticalScrollBar()->value(), top);
    Wheel(*w, -120, Qt::NoModifier);
    QVERIFY(w->Info->verticalScrollBar()->value() > top);
    QCOMPARE(PanePixels(*w), 12);
    // Only the pane's font grows.
    QCOMPARE(w->InputData->font(), controls);
}

void KeptChoicesWindowTest::choicesAreBackAfterARestart() {
    LoopbackWhoisServer server({ReadQuery(), Send("answer\r\n")}, ServerEnd::Close,
                               ServerPort::Whois);
    SKIP_UNLESS(server.listening(), "port 43 on loopback needs root");
    QFont chosen(QStringLiteral("IPAGothic"));
    chosen.setPixelSize(16);
    {
        auto w = ShownWindow();
        ModalScript dialogs;
        dialogs.then<QFontDialog>([&](QFontDialog& dialog) {
            dialog.setCurrentFont(chosen);
            dialog.accept();
        });
        w->F1->trigger();
        QVERIFY(dialogs.finished());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->Info, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(w->Info, Qt::Key_Plus, Qt::ControlModifier); // 125 %
        QCOMPARE(PanePixels(*w), 20);
        AskServer(*w, Latin1(server.address()));
        QTRY_COMPARE_WITH_TIMEOUT(w->Sb->currentMessage(), U("Disconneted"), Patience);
        // Typed after the query, never asked: not what is kept.
        w->ServerList->setEditText(QStringLiteral("typed.example"));
        w->FindBar1->findChild<QCheckBox*>()->setChecked(true);
        w->resize(700, 420);
        QVERIFY(w->close());
    }
    auto w = ShownWindow();
    const QFontInfo pane(w->Info->font());
    QCOMPARE(pane.family(), QFontInfo(chosen).family());
    QCOMPARE(PanePixels(*w), 20);
    QCOMPARE(w->size(), QSize(700, 420));
    QCOMPARE(w->ServerList->currentText(), Latin1(server.address()));
    QVERIFY(w->FindBar1->matchCase());
    // Ctrl+0 goes back to the chosen font's own size, not the default's.
    QTest::keyClick(w->Info, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(PanePixels(*w), 16);
    QVERIFY(QFile::exists(folder_->path(QStringLiteral("Choices.LST"))));
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    KeptChoicesWindowTest test;
    return RunTestCases(test, argc, argv);
}

#include "KeptChoicesWindowTest.moc"
