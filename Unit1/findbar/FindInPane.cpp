#include "Unit1/findbar/FindInPane.h"

#include "Unit1/findbar/FindBar.h"
#include "Unit1/pane/OutputPane.h"

#include <QTimerEvent>

namespace brenmar {

FindInPane::FindInPane(OutputPane& pane, FindBar& bar, QObject* parent)
    : QObject(parent), pane_(pane), bar_(bar) {
    connect(&bar_, &FindBar::textChanged, this, &FindInPane::restart);
    connect(&bar_, &FindBar::matchCaseToggled, this, &FindInPane::restart);
    connect(&bar_, &FindBar::nextRequested, this, &FindInPane::next);
    connect(&bar_, &FindBar::previousRequested, this, &FindInPane::previous);
    connect(&bar_, &FindBar::closed, this, &FindInPane::closed);
    connect(&pane_, &OutputPane::contentChanged, this, &FindInPane::paneChanged);
}

void FindInPane::open() {
    const QString selected = pane_.selectedText();
    // A selection over lines is no text to find: no match crosses a line break.
    const bool oneLine = !selected.contains(QLatin1Char('\n'));
    const bool wasOpen = bar_.isVisible();
    bar_.start(oneLine ? selected : QString());
    // The box's text may be what it held before: the bar searches for it again.
    if (!wasOpen || !needle_) {
        restart();
    }
}

void FindInPane::next() {
    if (!bar_.isVisible() || !needle_ || needle_->empty()) {
        open();
        return;
    }
    show(FindForward(pane_.store(), *needle_, at().to), FindBar::Wrap::ToStart);
}

void FindInPane::previous() {
    if (!bar_.isVisible() || !needle_ || needle_->empty()) {
        open();
        return;
    }
    show(FindBackward(pane_.store(), *needle_, at().from), FindBar::Wrap::ToEnd);
}

PaneCaret::ByteRange FindInPane::at() const {
    const PaneCaret::ByteRange selected = pane_.selectedBytes();
    if (current_ && selected.from == selectedAs_.from && selected.to == selectedAs_.to) {
        return {current_->from, current_->to};
    }
    return selected;
}

void FindInPane::restart() {
    const QString text = bar_.text();
    needle_.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<std::size_t>(text.size())),
                    bar_.matchCase());
    pane_.setFindHighlight(needle_);
    count_ = std::make_unique<MatchCount>(pane_.store(), *needle_);
    counting_.start(0, this);
    current_.reset();
    if (needle_->empty()) {
        notFound_ = false;
        bar_.setNotFound(false);
        bar_.setWrap(FindBar::Wrap::None);
        bar_.setCount(0, 0, true);
        return;
    }
    // Typing on keeps the match where it began, so that it grows as the text does.
    show(FindForward(pane_.store(), *needle_, at().from), FindBar::Wrap::ToStart);
}

void FindInPane::show(const std::optional<PaneMatch>& match, FindBar::Wrap wrap) {
    notFound_ = !match;
    bar_.setNotFound(notFound_);
    if (!match) {
        current_.reset();
        bar_.setWrap(FindBar::Wrap::None);
        return;
    }
    bar_.setWrap(match->wrapped ? wrap : FindBar::Wrap::None);
    current_ = match;
    pane_.selectMatch(match->from, match->to);
    selectedAs_ = pane_.selectedBytes();
    showCount();
}

void FindInPane::showCount() {
    if (!count_) {
        return;
    }
    if (notFound_) {
        if (count_->total() == 0) {
            return;
        }
        // Lines that arrived since hold the text.
        notFound_ = false;
        bar_.setNotFound(false);
    }
    std::size_t ordinal = 0;
    if (current_) {
        ordinal = count_->ordinalOf(current_->from).value_or(0);
    }
    bar_.setCount(ordinal, count_->total(), count_->finished());
}

void FindInPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() != counting_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!count_ || count_->advance(MatchCount::SliceBytes)) {
        counting_.stop();
    }
    showCount();
}

void FindInPane::paneChanged(const PaneChange& change) {
    if (!count_ || !bar_.isVisible()) {
        return;
    }
    const PaneStore& store = pane_.store();
    // Lines that arrive as lines of their own (not the rest of a last line the count has
    // passed): the count goes on over them and the current match stays. Anything else moves the
    // bytes under both.
    const bool appended = change.cause == PaneChange::Cause::Arrived && change.removed == 0 &&
                          (change.from == store.lineStart(change.firstLine) ||
                           store.bytes().substr(change.from, 1) == "\r");
    if (appended) {
        counting_.start(0, this);
        return;
    }
    current_.reset();
    count_ = std::make_unique<MatchCount>(pane_.store(), *needle_);
    counting_.start(0, this);
    showCount();
}

void FindInPane::closed() {
    counting_.stop();
    count_.reset();
    needle_.reset();
    current_.reset();
    pane_.setFindHighlight(std::nullopt);
    pane_.setFocus(Qt::OtherFocusReason);
}

} // namespace brenmar
