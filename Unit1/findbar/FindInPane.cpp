#include "Unit1/findbar/FindInPane.h"

#include "Unit1/findbar/FindBar.h"
#include "Unit1/pane/OutputPane.h"
#include "Unit1/pane/PaneLine.h"

#include <QTimerEvent>

#include <algorithm>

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
    selection_.reset();
    if (const PaneCaret::ByteRange range = pane_.selectedBytes();
        oneLine && range.to > range.from) {
        const PaneStore& store = pane_.store();
        const std::size_t line = store.lineOf(range.from);
        // What the box shows may not give back the bytes (a CR inside the line, a byte that
        // shows as no character): while it holds that text, the bytes themselves are found.
        Text bytes(store.bytesAt(range.from, range.to - range.from));
        if (EncodeForLine(selected, store.shownAsUtf8(line)) != bytes) {
            selection_ = SelectionText{selected, std::move(bytes),
                                       store.shownAsUtf8(line) ? DisplayEncoding::Utf8
                                                               : DisplayEncoding::Cp932};
        }
    }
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
    show(FindForward(pane_.store(), *needle_, at().to, walkPoints()), FindBar::Wrap::ToStart);
    typedFrom_ = current_ ? current_->from : typedFrom_;
}

void FindInPane::previous() {
    if (!bar_.isVisible() || !needle_ || needle_->empty()) {
        open();
        return;
    }
    show(FindBackward(pane_.store(), *needle_, at().from, walkPoints()), FindBar::Wrap::ToEnd);
    typedFrom_ = current_ ? current_->from : typedFrom_;
}

WalkPoints FindInPane::walkPoints() const {
    return {current_ ? current_->to : 0, count_.get()};
}

// A new text is searched from the caret as the user left it: the find's own selection of a
// match is not where the user is, unless F3 took them there.
std::size_t FindInPane::typingFrom() {
    const PaneCaret::ByteRange selected = pane_.selectedBytes();
    if (selected.from != selectedAs_.from || selected.to != selectedAs_.to) {
        typedFrom_ = selected.from;
    }
    return typedFrom_;
}

PaneCaret::ByteRange FindInPane::at() const {
    const PaneCaret::ByteRange selected = pane_.selectedBytes();
    if (current_ && selected.from == selectedAs_.from && selected.to == selectedAs_.to) {
        return {current_->from, current_->to};
    }
    return selected;
}

void FindInPane::restart() {
    const std::size_t from = typingFrom();
    const QString text = bar_.text();
    if (selection_ && selection_->shown == text) {
        needle_ = FindNeedle::OfBytes(selection_->bytes, selection_->encoding, bar_.matchCase());
    } else {
        needle_.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<std::size_t>(text.size())),
                        bar_.matchCase());
    }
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
    // Typing on finds the first match from the same place, so that a match grows as the text
    // does and a shorter text goes back to the first that matches it.
    show(FindForward(pane_.store(), *needle_, from), FindBar::Wrap::ToStart);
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
    // While lines still arrive, the count is only as far as they go.
    bar_.setCount(ordinal, count_->total(), count_->finished() && !arriving_.isActive());
}

void FindInPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == arriving_.timerId()) {
        arriving_.stop();
        showCount();
        return;
    }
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
    if (change.cause == PaneChange::Cause::Arrived) {
        arriving_.start(ArrivalQuietMs, this);
    }
    const PaneStore& store = pane_.store();
    // Lines that arrive as lines of their own (not the rest of a last line the count has
    // passed): the count goes on over them and the current match stays. Anything else moves the
    // bytes under both.
    const bool appended =
        change.cause == PaneChange::Cause::Arrived && change.removed == 0 &&
        (change.from == store.lineStart(change.firstLine) ||
         store.bytesAt(change.from, std::min<std::size_t>(1, store.size() - change.from)) == "\r");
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
    arriving_.stop();
    count_.reset();
    needle_.reset();
    current_.reset();
    pane_.setFindHighlight(std::nullopt);
    pane_.setFocus(Qt::OtherFocusReason);
}

} // namespace brenmar
