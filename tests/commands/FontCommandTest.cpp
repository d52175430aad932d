// Changing the output pane's font through the Edit menu's font dialog of the real main window,
// under Qt's offscreen platform.
#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "platform/Application.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/WindowTestSupport.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

using namespace brenmar;
using namespace brenmar::test;

namespace {

// What a font dialog and the pane need to agree on.
QString Described(const QFont& font) {
    const QFontInfo shown(font);
    return QStringLiteral("%1 %2px weight %3%4%5%6")
        .arg(shown.family())
        .arg(shown.pixelSize())
        .arg(font.weight())
        .arg(font.italic() ? " italic" : "")
        .arg(font.underline() ? " underline" : "")
        .arg(font.strikeOut() ? " strike-out" : "");
}

// Opens the font dialog with F1 and returns the font it opened on; `choose` may pick another
// font, and the dialog is then confirmed, or cancelled when `choose` is empty.
QFont RunFontDialog(TZirerForm& w, const std::function<void(QFontDialog&)>& choose = {}) {
    QFont opened;
    ModalScript script;
    script.then<QFontDialog>([&](QFontDialog& d) {
        opened = d.currentFont();
        if (choose) {
            choose(d);
            d.accept();
        } else {
            d.reject();
        }
    });
    w.F1->trigger();
    if (!script.finished()) {
        qWarning("the font dialog did not open");
    }
    return opened;
}

QString AnotherFamily(const QString& family) {
    for (const QString& candidate : QFontDatabase::families()) {
        if (candidate != family && QFontDatabase::isSmoothlyScalable(candidate)) {
            return candidate;
        }
    }
    return family;
}

} // namespace

class FontCommandTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnFontConfirmedLastNotOnPanes();
};

void FontCommandTest::opensOnFontConfirmedLastNotOnPanes() {
    ExecutableFolderForTest folder;
    auto w = ShownWindow();
    const QFont start = w->Info->font();
    const QFont queryBoxFont = w->InputData->font();
    QVERIFY(QFontInfo(start).pixelSize() == 12);

    // First showing: the pane's font at start, as the pane shows it; cancelling keeps it.
    QFont opened = RunFontDialog(*w);
    QCOMPARE(Described(opened), Described(start));
    QCOMPARE(w->Info->font(), start);

    // Confirming a font gives the pane that font and nothing else changes.
    w->Info->appendLines({"second line"});
    w->Info->select({0, 3}, {0, 9});
    const Text text = w->Info->text();
    const QString family = AnotherFamily(QFontInfo(start).family());
    QVERIFY(family != QFontInfo(start).family());
    QFont confirmed;
    RunFontDialog(*w, [&](QFontDialog& d) {
        QFont chosen(family, 20);
        chosen.setBold(true);
        chosen.setUnderline(true);
        chosen.setStrikeOut(true);
        d.setCurrentFont(chosen);
        confirmed = d.currentFont();
    });
    QCOMPARE(QFontInfo(confirmed).family(), family);
    QCOMPARE(confirmed.pointSize(), 20);
    QVERIFY(confirmed.underline() && confirmed.strikeOut());
    QCOMPARE(Described(w->Info->font()), Described(confirmed));
    QCOMPARE(w->Info->text(), text);
    QVERIFY(w->Info->anchor() == OutputPane::Position({0, 3}));
    QVERIFY(w->Info->caret() == OutputPane::Position({0, 9}));
    QCOMPARE(w->InputData->font(), queryBoxFont);

    // The dialog keeps to the font confirmed last, whatever the pane shows meanwhile, and a
    // cancel changes nothing.
    QFont elsewhere(QFontInfo(start).family());
    elsewhere.setPixelSize(30);
    elsewhere.setItalic(true);
    w->Info->setFont(elsewhere);
    for (int showing = 0; showing < 2; ++showing) {
        opened = RunFontDialog(*w);
        QCOMPARE(Described(opened), Described(confirmed));
        QCOMPARE(w->Info->font(), elsewhere);
    }
}

int main(int argc, char** argv) {
    Application application(argc, argv);
    FontCommandTest test;
    return RunTestCases(test, argc, argv);
}

#include "FontCommandTest.moc"
