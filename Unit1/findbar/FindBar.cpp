#include "Unit1/findbar/FindBar.h"

#include "Unit1/widgets/OneLineEdit.h"
#include "platform/Utf8.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace brenmar {
namespace {

const char* const NotFoundText = "見つかりません";

// Qt's palette has no colour for errors, so the box's own base is tinted red: light on a light
// style, dark on a dark one, so that the palette's text stays readable on it.
QPalette NotFoundPalette(const QPalette& palette) {
    QPalette tinted = palette;
    const QColor base = palette.color(QPalette::Base);
    const bool dark = base.lightnessF() < 0.5;
    const QColor red = dark ? QColor(0x80, 0x10, 0x10) : QColor(0xFF, 0x66, 0x66);
    const auto mix = [](int a, int b) { return (a * 3 + b * 2) / 5; };
    tinted.setColor(QPalette::Base,
                    QColor(mix(base.red(), red.red()), mix(base.green(), red.green()),
                           mix(base.blue(), red.blue())));
    return tinted;
}

} // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), box_(new QLineEdit(this)), previous_(new QPushButton(U("前へ"), this)),
      next_(new QPushButton(U("次へ"), this)),
      matchCase_(new QCheckBox(U("大文字と小文字を区別する"), this)), count_(new QLabel(this)),
      note_(new QLabel(this)), close_(new QToolButton(this)) {
    MakeOneLineEdit(*box_);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setAutoRaise(true);
    close_->setToolTip(U("閉じる (Esc)"));
    previous_->setToolTip(U("前を検索 (Shift+F3)"));
    next_->setToolTip(U("次を検索 (F3)"));
    count_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    setAccessibleName(U("検索バー"));
    box_->setAccessibleName(U("検索する文字列"));
    previous_->setAccessibleName(U("前を検索"));
    next_->setAccessibleName(U("次を検索"));
    matchCase_->setAccessibleName(U("大文字と小文字を区別する"));
    count_->setAccessibleName(U("見つかった数"));
    note_->setAccessibleName(U("検索の知らせ"));
    close_->setAccessibleName(U("検索バーを閉じる"));

    // The bar never makes the window wider: the note takes what room is left and is cut where
    // there is none (its whole text is its tooltip, and what a screen reader reads), and the box
    // keeps room for a host name.
    box_->setMinimumWidth(box_->fontMetrics().averageCharWidth() * 18);
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout_ = layout;
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(box_, 1);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(matchCase_);
    layout->addWidget(count_);
    layout->addWidget(note_);
    layout->addWidget(close_);

    for (QWidget* child : {static_cast<QWidget*>(box_), static_cast<QWidget*>(previous_),
                           static_cast<QWidget*>(next_), static_cast<QWidget*>(matchCase_),
                           static_cast<QWidget*>(count_), static_cast<QWidget*>(close_)}) {
        child->installEventFilter(this);
    }
    connect(box_, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(previous_, &QPushButton::clicked, this, &FindBar::previousRequested);
    connect(next_, &QPushButton::clicked, this, &FindBar::nextRequested);
    connect(matchCase_, &QCheckBox::toggled, this, &FindBar::matchCaseToggled);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeBar);
}

QString FindBar::text() const {
    return box_->text();
}

bool FindBar::matchCase() const {
    return matchCase_->isChecked();
}

void FindBar::setMatchCase(bool matchCase) {
    matchCase_->setChecked(matchCase);
}

void FindBar::start(const QString& text) {
    show();
    if (!text.isEmpty()) {
        box_->setText(text);
    }
    box_->selectAll();
    box_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::setCount(std::size_t current, std::size_t total, bool complete) {
    const QString floor = complete ? QString() : U("以上");
    if (current == 0) {
        count_->setText(U("%1 件%2").arg(total).arg(floor));
    } else {
        count_->setText(U("%1 / %2 件%3").arg(current).arg(total).arg(floor));
    }
}

void FindBar::setNotFound(bool notFound) {
    box_->setPalette(notFound ? NotFoundPalette(palette()) : palette());
    box_->setAccessibleDescription(notFound ? U(NotFoundText) : QString());
    if (notFound) {
        count_->setText(U(NotFoundText));
    }
}

void FindBar::setWrap(Wrap wrap) {
    switch (wrap) {
    case Wrap::None:
        note_->clear();
        break;
    case Wrap::ToStart:
        note_->setText(U("末尾まで検索したので先頭から続けました"));
        break;
    case Wrap::ToEnd:
        note_->setText(U("先頭まで検索したので末尾から続けました"));
        break;
    }
    note_->setToolTip(note_->text());
    // The box and the note share the room a note needs; without one the box has it all.
    layout_->setStretchFactor(note_, wrap == Wrap::None ? 0 : 1);
}

bool FindBar::handleKey(QObject* target, const QKeyEvent& key, bool act) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) {
        return false;
    }
    const bool shift = modifiers == Qt::ShiftModifier;
    void (FindBar::*action)() = nullptr;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a button Enter presses it; anywhere else in the bar it goes to the next match.
        if (target == close_ && !shift) {
            action = &FindBar::closeBar;
        } else {
            action = shift || target == previous_ ? &FindBar::previousRequested
                                                  : &FindBar::nextRequested;
        }
        break;
    case Qt::Key_F3:
        action = shift ? &FindBar::previousRequested : &FindBar::nextRequested;
        break;
    case Qt::Key_Escape:
        if (shift) {
            return false;
        }
        action = &FindBar::closeBar;
        break;
    default:
        return false;
    }
    if (act) {
        (this->*action)();
    }
    return true;
}

void FindBar::closeBar() {
    hide();
    emit closed();
}

// The keys reach the bar before the window's shortcuts (Escape stops a query there) only while
// the focus is in the bar.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        if (handleKey(watched, *static_cast<QKeyEvent*>(event), false)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (handleKey(watched, *static_cast<QKeyEvent*>(event), true)) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brenmar
