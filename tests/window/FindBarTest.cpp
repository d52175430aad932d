// The find bar alone in a window of the test's: its keys, what it raises, what it shows, and its
// names for screen readers.

#include "Unit1/findbar/FindBar.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace brenmar {
namespace {

using test::U;

// A window with another edit beside the bar and an Escape of its own, as the main window has
// for stopping a query.
struct BarWindow {
    QWidget window;
    QLineEdit* elsewhere = new QLineEdit(&window);
    FindBar* bar = new FindBar(&window);
    QShortcut* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QSignalSpy windowEscapes{escape, &QShortcut::activated};

    BarWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(elsewhere);
        layout->addWidget(bar);
        bar->hide();
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QLineEdit* box() const { return bar->findChild<QLineEdit*>(); }
    QLabel* labelNamed(const char* name) const {
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->accessibleName() == U(name)) {
                return label;
            }
        }
        return nullptr;
    }
    QPushButton* button(const char* text) const {
        for (QPushButton* button : bar->findChildren<QPushButton*>()) {
            if (button->text() == U(text)) {
                return button;
            }
        }
        return nullptr;
    }
};

TEST(FindBar, KeysInTheBarAskForMatchesAndEscapeClosesItBeforeTheWindowSeesIt) {
    BarWindow w;
    QSignalSpy texts(w.bar, &FindBar::textChanged);
    QSignalSpy nexts(w.bar, &FindBar::nextRequested);
    QSignalSpy previouses(w.bar, &FindBar::previousRequested);
    QSignalSpy cases(w.bar, &FindBar::matchCaseToggled);
    QSignalSpy closes(w.bar, &FindBar::closed);

    w.bar->start(U("登録\r\n者"));
    ASSERT_TRUE(w.bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.box());
    EXPECT_EQ(w.bar->text(), U("登録"));
    EXPECT_EQ(w.box()->selectedText(), U("登録"));

    QTest::keyClicks(w.box(), "abuse");
    EXPECT_EQ(w.bar->text(), U("abuse"));
    EXPECT_EQ(texts.last().at(0).toString(), U("abuse"));

    QTest::keyClick(w.box(), Qt::Key_Return);
    QTest::keyClick(w.box(), Qt::Key_F3);
    QTest::keyClick(w.box(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(nexts.count(), 3);
    QTest::keyClick(w.box(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(w.box(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(previouses.count(), 2);
    QTest::mouseClick(w.button("前へ"), Qt::LeftButton);
    QTest::mouseClick(w.button("次へ"), Qt::LeftButton);
    EXPECT_EQ(previouses.count(), 3);
    EXPECT_EQ(nexts.count(), 4);

    QTest::mouseClick(w.bar->findChild<QCheckBox*>(), Qt::LeftButton);
    ASSERT_EQ(cases.count(), 1);
    EXPECT_TRUE(cases.last().at(0).toBool());
    EXPECT_TRUE(w.bar->matchCase());

    w.box()->setFocus();
    QTest::keyClick(w.box(), Qt::Key_Escape);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_FALSE(w.bar->isVisible());
    EXPECT_EQ(w.windowEscapes.count(), 0);

    w.elsewhere->setFocus();
    QTest::keyClick(w.elsewhere, Qt::Key_Escape);
    EXPECT_EQ(w.windowEscapes.count(), 1);
    EXPECT_EQ(closes.count(), 1);
}

TEST(FindBar, ShowsTheCountAndSaysWhenNothingMatchesOrTheSearchWentRound) {
    BarWindow w;
    w.bar->start(QString());
    QLabel* count = w.labelNamed("見つかった数");
    QLabel* note = w.labelNamed("検索の知らせ");
    ASSERT_TRUE(count && note);

    w.bar->setCount(3, 120, true);
    EXPECT_EQ(count->text(), U("3 / 120 件"));
    w.bar->setCount(0, 5, false);
    EXPECT_EQ(count->text(), U("5 件以上"));

    const QColor base = w.bar->palette().color(QPalette::Base);
    w.bar->setNotFound(true);
    const QColor marked = w.box()->palette().color(QPalette::Base);
    EXPECT_NE(marked, base);
    EXPECT_GT(marked.red(), marked.green());
    EXPECT_EQ(w.box()->accessibleDescription(), U("見つかりません"));
    EXPECT_EQ(count->text(), U("見つかりません"));
    w.bar->setNotFound(false);
    EXPECT_EQ(w.box()->palette().color(QPalette::Base), base);
    EXPECT_TRUE(w.box()->accessibleDescription().isEmpty());

    // On a dark style the marked box stays dark under the style's light text.
    QPalette dark = w.bar->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, Qt::white);
    w.bar->setPalette(dark);
    w.bar->setNotFound(true);
    EXPECT_LT(w.box()->palette().color(QPalette::Base).lightnessF(), 0.35);

    w.bar->setWrap(FindBar::Wrap::ToStart);
    EXPECT_TRUE(note->text().contains(U("先頭")));
    w.bar->setWrap(FindBar::Wrap::ToEnd);
    EXPECT_TRUE(note->text().contains(U("末尾から")));
    w.bar->setWrap(FindBar::Wrap::None);
    EXPECT_TRUE(note->text().isEmpty());
}

TEST(FindBar, EveryControlHasAJapaneseName) {
    BarWindow w;
    const auto japanese = [](const QString& name) {
        return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 0x3000; });
    };
    EXPECT_TRUE(japanese(w.bar->accessibleName()));
    const QList<QWidget*> controls = w.bar->findChildren<QWidget*>();
    EXPECT_EQ(controls.size(), 7);
    for (const QWidget* control : controls) {
        EXPECT_TRUE(japanese(control->accessibleName()))
            << control->metaObject()->className() << " " << control->accessibleName().toStdString();
    }
}

} // namespace
} // namespace brenmar
