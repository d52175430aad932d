#include "Unit1/pane/OutputPane.h"

#include "Unit1/pane/EditCommand.h"
#include "Unit1/pane/PaneAccessible.h"
#include "Unit1/pane/PaneHighlight.h"
#include "Unit1/pane/PaneSelectionData.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brenmar {
namespace {

// Space around the text, as a text document leaves it.
constexpr int Margin = 4;
// While a reply arrives the pane is put on screen at most once a frame: a fast server raises far
// more read events than a screen shows, and painting each of them would cost more than the bytes.
constexpr qint64 FrameMs = 16;

// The edit control's own menu texts, so that Qt's translations name them.
QString MenuText(const char* text) {
    return QCoreApplication::translate("QWidgetTextControl", text);
}

} // namespace

OutputPane::OutputPane(QWidget* parent)
    : QAbstractScrollArea(parent),
      layout_(
          store_, [this] { return textWidth(); }, [this] { return caret_.offset(); }),
      caret_(store_, layout_),
      characters_(
          this, store_, [this](std::size_t line) { return layout_.shownLine(line); },
          [this](std::size_t offset) { return caret_.positionOf(offset); }) {
    store_.setListener(this);
    layout_.setFont(font());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    InstallPaneAccessibility();
    updateScrollRange();
}

OutputPane::~OutputPane() = default;

// Content

Text OutputPane::text() const {
    return Text(store_.bytes());
}

void OutputPane::setText(const Text& text) {
    caret_.place(0, 0);
    scrollTo({0, 0});
    store_.setText(text);
}

void OutputPane::appendLines(const std::vector<Text>& lines) {
    if (lines.empty()) {
        return;
    }
    const bool following = followsEnd();
    store_.appendLines(lines);
    // The view goes along with the caret only when it showed the end too.
    followEnd_ = following;
}

QString OutputPane::shownLine(int line) const {
    return layout_.shownLine(static_cast<std::size_t>(line));
}

void OutputPane::select(Position anchor, Position caret) {
    setSelection(caret_.offsetOf(anchor), caret_.offsetOf(caret));
}

QString OutputPane::selectedText() const {
    if (!hasSelection()) {
        return {};
    }
    const SelectedLines selected = selectedLines();
    return ShownTextOf(selected.bytes, selected.utf8, LongestShownLine, selected.fromColumn,
                       selected.toColumn);
}

// The whole lines the selection touches, how each is shown, and the columns it runs between.
OutputPane::SelectedLines OutputPane::selectedLines() const {
    const Position from = caret_.positionOf(std::min(caret_.anchor(), caret_.offset()));
    const Position to = caret_.positionOf(std::max(caret_.anchor(), caret_.offset()));
    const auto firstLine = static_cast<std::size_t>(from.line);
    const auto lastLine = static_cast<std::size_t>(to.line);
    SelectedLines selected{{}, {}, from.column, to.column};
    selected.utf8.reserve(lastLine - firstLine + 1);
    for (std::size_t line = firstLine; line <= lastLine; ++line) {
        selected.utf8.push_back(store_.shownAsUtf8(line));
    }
    const std::size_t start = store_.lineStart(firstLine);
    selected.bytes = store_.bytes().substr(start, store_.lineEnd(lastLine) - start);
    return selected;
}

// The selection as the clipboard and drags offer it: a copy of its lines' bytes, shown only
// when asked for.
std::unique_ptr<QMimeData> OutputPane::selectionData() const {
    SelectedLines selected = selectedLines();
    return std::make_unique<PaneSelectionData>(Text(selected.bytes), std::move(selected.utf8),
                                               LongestShownLine, selected.fromColumn,
                                               selected.toColumn);
}

void OutputPane::cut() {
    if (hasSelection()) {
        copy();
        deleteSelection();
    }
}

void OutputPane::copy() {
    if (hasSelection()) {
        // The copy held before goes first, so that two are never held at once.
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setMimeData(selectionData().release());
    }
}

void OutputPane::paste() {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    if (held != nullptr && held->hasText()) {
        insertText(held->text(), Merge::No);
    }
}

void OutputPane::deleteSelection() {
    if (hasSelection()) {
        replace(caret_.selected(), {}, Merge::No);
    }
}

void OutputPane::selectAll() {
    setSelection(0, store_.size());
}

void OutputPane::insertPlainText(const QString& text) {
    insertText(text, Merge::No);
}

// The caret goes after the bytes the step puts back, before the store tells of the change.
void OutputPane::undo() {
    if (store_.canUndo()) {
        const PaneStore::Change step = store_.nextUndo();
        caret_.place(step.from + step.inserted, step.from + step.inserted);
        store_.undo();
    }
}

void OutputPane::redo() {
    if (store_.canRedo()) {
        const PaneStore::Change step = store_.nextRedo();
        caret_.place(step.from + step.inserted, step.from + step.inserted);
        store_.redo();
    }
}

// Showing

int OutputPane::textWidth() const {
    return std::max(1, viewport()->width() - 2 * Margin);
}

int OutputPane::viewHeight() const {
    return viewport()->height() - 2 * Margin;
}

QRect OutputPane::characterRect(Position position) const {
    const auto line = static_cast<std::size_t>(position.line);
    const PaneLayout::Line& view = layout_.line(line);
    const QTextLine row = view.layout.lineForTextPosition(position.column);
    if (!row.isValid()) {
        return {};
    }
    const qreal x = row.cursorToX(position.column);
    const qreal next = row.cursorToX(position.column + 1);
    return QRect(Margin + static_cast<int>(x), lineTop(line) + static_cast<int>(row.y()),
                 std::max(1, static_cast<int>(next - x)), static_cast<int>(row.height()));
}

OutputPane::Position OutputPane::positionAt(const QPoint& viewportPoint) const {
    return caret_.positionOf(offsetAt(viewportPoint));
}

int OutputPane::lineTop(std::size_t line) const {
    return layout_.topOf(line, static_cast<std::size_t>(verticalScrollBar()->value()),
                         Margin - topShift_, viewport()->height() + 1);
}

QRect OutputPane::caretRect() const {
    const Position caret = caret_.positionOf(caret_.offset());
    const auto line = static_cast<std::size_t>(caret.line);
    const PaneLayout::Line& view = layout_.line(line);
    const int column = caret.column + (preedit_.isEmpty() ? 0 : preeditCursor_);
    const QTextLine row = view.layout.lineForTextPosition(column);
    const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
    const int rowHeight = row.isValid() ? static_cast<int>(row.height()) : view.height;
    const int x = row.isValid() ? static_cast<int>(row.cursorToX(column)) : 0;
    return QRect(Margin + x, lineTop(line) + rowTop, 1, rowHeight);
}

void OutputPane::setLinkFinder(PaneLayout::LinkFinder finder) {
    layout_.setLinkFinder(finder);
    viewport()->update();
}

std::optional<Referral> OutputPane::linkAt(const QPoint& point) const {
    const auto [line, y] = layout_.lineAt(static_cast<std::size_t>(verticalScrollBar()->value()),
                                          Margin - topShift_, point.y());
    const PaneLayout::Line& view = layout_.line(line);
    if (!view.link || point.y() < y || point.y() >= y + view.height) {
        return std::nullopt;
    }
    // Only a point on the link's characters, not beside the line's end.
    const QTextLine row = PaneLayout::RowUnder(view.layout, point.y() - y);
    const qreal x = point.x() - Margin;
    if (!row.isValid() || x < 0 || x >= row.naturalTextWidth()) {
        return std::nullopt;
    }
    const int column = row.xToCursor(x, QTextLine::CursorOnCharacter);
    if (column < view.linkFrom || column >= view.linkTo) {
        return std::nullopt;
    }
    return view.link;
}

QTextLayout::FormatRange OutputPane::linkFormat(const PaneLayout::Line& view) const {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(view.linkFrom);
    range.length = static_cast<int>(view.linkTo - view.linkFrom);
    range.format.setFontUnderline(true);
    range.format.setForeground(palette().link());
    return range;
}

void OutputPane::markReplyStart() {
    replyStarts_.mark(LineOfNextAppend(store_.bytes(), store_.lineCount()));
}

std::size_t OutputPane::offsetAt(const QPoint& point) const {
    const auto [line, y] = layout_.lineAt(static_cast<std::size_t>(verticalScrollBar()->value()),
                                          Margin - topShift_, point.y());
    const PaneLayout::Line& view = layout_.line(line);
    const QTextLine row = PaneLayout::RowUnder(view.layout, point.y() - y);
    int column = row.isValid() ? row.xToCursor(point.x() - Margin) : 0;
    column = std::clamp(column, 0, static_cast<int>(view.shown.text.size()));
    return store_.lineStart(line) + view.shown.byteAt[static_cast<std::size_t>(column)];
}

void OutputPane::updateScrollRange() {
    const std::size_t last = store_.lineCount() - 1;
    const PaneLayout::Top first =
        layout_.fitAbove(last, layout_.line(last).height, 0, viewHeight());
    endShift_ = first.shift;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(first.line));
    bar->setPageStep(std::max(1, viewHeight() / std::max(1, fontMetrics().lineSpacing())));
}

void OutputPane::ensureCaretVisible() {
    const Position caret = this->caret();
    const auto line = static_cast<std::size_t>(caret.line);
    const PaneLayout::Line& view = layout_.line(line);
    const QTextLine row = view.layout.lineForTextPosition(caret.column);
    const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
    const int rowBottom = row.isValid() ? static_cast<int>(row.y() + row.height()) : view.height;
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    if (line < top || (line == top && rowTop < topShift_)) {
        scrollTo({line, rowTop});
        return;
    }
    const int height = viewHeight();
    if (lineTop(line) - Margin + rowBottom <= height) {
        return;
    }
    // The least scrolling that brings the caret's row up to the view's bottom, or rows of its
    // own line when that alone is taller than the view.
    if (rowBottom > height) {
        scrollTo(
            {line, std::min(PaneLayout::FirstRowToShow(view.layout, rowBottom, height), rowTop)});
        return;
    }
    scrollTo(layout_.fitAbove(line, rowBottom, top, height));
}

void OutputPane::scrollTo(PaneLayout::Top top) {
    // Setting the scroll bar scrolls to the line's top; the shift comes after.
    verticalScrollBar()->setValue(static_cast<int>(top.line));
    topShift_ = top.shift;
    followEnd_ = false;
    viewport()->update();
}

// The user is at the end when the caret is there with nothing selected and the view shows it,
// or is about to, following lines that arrived.
bool OutputPane::followsEnd() const {
    if (hasSelection() || caret_.offset() != store_.size()) {
        return false;
    }
    return followEnd_ ||
           layout_.showsEndFrom({static_cast<std::size_t>(verticalScrollBar()->value()), topShift_},
                                viewHeight());
}

// Scrolls by rows as they are shown, so that a line taller than the view is read through.
void OutputPane::scrollByRows(int rows) {
    scrollTo(layout_.scrolledByRows(
        {static_cast<std::size_t>(verticalScrollBar()->value()), topShift_}, rows, viewHeight()));
}

void OutputPane::wheelEvent(QWheelEvent* event) {
    // With Ctrl or Shift the scroll bar turns pages, as before.
    if (event->angleDelta().y() == 0 ||
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    wheelDelta_ += event->angleDelta().y();
    const int notches = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    scrollByRows(-notches * QApplication::wheelScrollLines());
    event->accept();
}

void OutputPane::scheduleRefresh() {
    if (!refreshTimer_.isActive()) {
        const qint64 wait = lastRefresh_.isValid() ? FrameMs - lastRefresh_.elapsed() : 0;
        refreshTimer_.start(static_cast<int>(std::clamp<qint64>(wait, 0, FrameMs)), this);
    }
}

// Lines that arrive are put on screen once a frame, however many read events came in meanwhile.
void OutputPane::refresh() {
    refreshTimer_.stop();
    lastRefresh_.start();
    updateScrollRange();
    if (followEnd_) {
        followEnd_ = false;
        ensureCaretVisible();
    }
    viewport()->update();
}

void OutputPane::paintEvent(QPaintEvent* /*event*/) {
    layout_.trim();
    QPainter painter(viewport());
    const bool selection = hasSelection();
    const Position from = caret_.positionOf(std::min(caret_.anchor(), caret_.offset()));
    const Position to = caret_.positionOf(std::max(caret_.anchor(), caret_.offset()));
    const Position caret = caret_.positionOf(caret_.offset());
    const Position drop =
        gesture_.dropOffset == NoOffset ? Position{-1, 0} : caret_.positionOf(gesture_.dropOffset);
    const QColor matchColour = MatchColour(palette());
    const int bottom = viewport()->height();
    const int y = Margin - topShift_;
    if (topShift_ > 0) {
        // The rows scrolled above the view stay out of its margin.
        painter.setClipRect(viewport()->rect().adjusted(0, Margin, 0, 0));
    }
    layout_.walkDown(
        static_cast<std::size_t>(verticalScrollBar()->value()), y,
        [&](std::size_t line, int top, int /*height*/) {
            if (top >= bottom) {
                return false;
            }
            const PaneLayout::Line& view = layout_.line(line);
            const int at = static_cast<int>(line);
            const QPointF origin(Margin, top);
            // The find's matches in the rows on screen lie under the text as one area, so that
            // the selection (the current match) shows over them.
            if (findHighlight_) {
                const std::vector<ColumnRange> matches =
                    MatchColumns(store_, line, view.shown, *findHighlight_,
                                 ColumnsBetween(view.layout, -top, bottom - top));
                if (!matches.empty()) {
                    painter.fillPath(MatchArea(view.layout, matches).translated(origin),
                                     matchColour);
                }
            }
            QList<QTextLayout::FormatRange> selected;
            if (view.link) {
                selected << linkFormat(view);
            }
            if (selection && at >= from.line && at <= to.line) {
                QTextLayout::FormatRange range;
                range.start = at == from.line ? from.column : 0;
                // A selected line break shows as a selected space at the line's end, as in Qt's
                // own text edits.
                range.length =
                    (at == to.line ? to.column : static_cast<int>(view.shown.text.size()) + 1) -
                    range.start;
                range.format.setBackground(palette().highlight());
                range.format.setForeground(palette().highlightedText());
                selected << range;
            }
            painter.setPen(palette().text().color());
            view.layout.draw(&painter, origin, selected);
            if (at == caret.line && caretShown_) {
                view.layout.drawCursor(&painter, origin,
                                       caret.column + (preedit_.isEmpty() ? 0 : preeditCursor_));
            }
            if (at == drop.line) {
                view.layout.drawCursor(&painter, origin, drop.column);
            }
            return true;
        });
}

void OutputPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (textWidth() != layoutWidth_) {
        layoutWidth_ = textWidth();
        layout_.forgetAll();
        // The rows are new; the view keeps its top line.
        topShift_ = 0;
    }
    updateScrollRange();
}

void OutputPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        layout_.setFont(font());
        topShift_ = 0;
        updateScrollRange();
        viewport()->update();
    }
}

// The scroll bar moved: its value is the top line, shown from its top, or at the bar's bottom the
// end of the text filling the pane. The user scrolled, so the view no longer follows the end.
void OutputPane::scrollContentsBy(int /*dx*/, int /*dy*/) {
    const QScrollBar* bar = verticalScrollBar();
    topShift_ = bar->value() == bar->maximum() ? endShift_ : 0;
    followEnd_ = false;
    viewport()->update();
}

void OutputPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == refreshTimer_.timerId()) {
        refresh();
    } else if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void OutputPane::restartBlink() {
    if (!hasFocus()) {
        return;
    }
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
        blink_.start(flash / 2, this);
    } else {
        blink_.stop();
    }
    viewport()->update();
}

void OutputPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void OutputPane::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

// Caret and editing

void OutputPane::setCaret(std::size_t caret, Anchor anchor) {
    setSelection(anchor == Anchor::Stays ? caret_.anchor() : caret, caret);
}

void OutputPane::setSelection(std::size_t anchor, std::size_t caret) {
    const bool changed = anchor != caret_.anchor() || caret != caret_.offset();
    const bool selectionChanges = changed && (hasSelection() || anchor != caret);
    const bool caretMoves = caret != caret_.offset();
    caret_.place(anchor, caret);
    if (selectionChanges) {
        emit selectionChanged();
    }
    if (QAccessible::isActive() && caretMoves) {
        QAccessibleTextCursorEvent moved(this,
                                         characters_.offsetOf(caret_.positionOf(caret_.offset())));
        QAccessible::updateAccessibility(&moved);
    }
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

void OutputPane::selectMatch(std::size_t from, std::size_t to) {
    const std::size_t line = store_.lineOf(from);
    const ShownLine& shown = layout_.line(line).shown;
    const std::size_t start = store_.lineStart(line);
    if (shown.markAt >= 0 && to - start > shown.byteAt[static_cast<std::size_t>(shown.markAt)]) {
        // Bytes under the " …" cannot be shown: the mark stands for them, and so is selected.
        from = std::min(from, start + shown.byteAt[static_cast<std::size_t>(shown.markAt)]);
        to = store_.lineEnd(line);
    }
    setSelection(from, to);
    // A match found is the X primary selection, as a selection made with the mouse is.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection()) {
        clipboard->setMimeData(selectionData().release(), QClipboard::Selection);
    }
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selected(this, characters_.offsetOf(caret_.positionOf(from)),
                                               characters_.offsetOf(caret_.positionOf(to)));
        QAccessible::updateAccessibility(&selected);
    }
}

void OutputPane::setFindHighlight(std::optional<FindNeedle> needle) {
    findHighlight_ = std::move(needle);
    viewport()->update();
}

void OutputPane::moveCaret(Move move, Anchor anchor) {
    const bool vertical =
        move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
    if (vertical && caret_.wantedX() < 0) {
        caret_.setWantedX(caret_.xOf(caret_.offset()));
    }
    const int keptX = vertical ? caret_.wantedX() : -1;
    if (anchor == Anchor::Moves && hasSelection() && (move == Move::Left || move == Move::Right)) {
        // An arrow ends a selection at its side.
        const ByteRange selected = caret_.selected();
        setCaret(move == Move::Left ? selected.from : selected.to, Anchor::Moves);
        caret_.setWantedX(-1);
        return;
    }
    std::size_t caret = caret_.offset();
    if (move == Move::PageUp || move == Move::PageDown) {
        const int rows = std::max(1, viewHeight() / std::max(1, fontMetrics().lineSpacing()) - 1);
        const Move step = move == Move::PageUp ? Move::Up : Move::Down;
        // The view turns a page with the caret, as text edits do.
        scrollByRows(move == Move::PageUp ? -rows : rows);
        for (int i = 0; i < rows; ++i) {
            caret = caret_.moved(caret, step, caret_.wantedX());
        }
    } else {
        caret = caret_.moved(caret, move, caret_.wantedX());
    }
    setCaret(caret, anchor);
    caret_.setWantedX(keptX);
}

void OutputPane::replace(ByteRange range, TextView bytes, Merge merge, AnchorAfter anchor) {
    if (range.from == range.to && bytes.empty()) {
        return;
    }
    const std::size_t end = range.from + bytes.size();
    caret_.place(anchor == AnchorAfter::Inserted ? end : range.from, end);
    store_.splice(range.from, range.to, bytes, merge == Merge::Yes);
}

// Typed and pasted text takes the encoding of the line it goes into.
void OutputPane::insertText(const QString& text, Merge merge) {
    const ByteRange range = caret_.selected();
    const std::size_t line = store_.lineOf(range.from);
    replace(range, EncodeForLine(text, store_.shownAsUtf8(line)),
            merge == Merge::Yes && range.from == range.to ? Merge::Yes : Merge::No);
}

void OutputPane::deleteNext() {
    const Position at = caret_.positionOf(caret_.offset());
    const PaneLayout::Line& view = layout_.line(static_cast<std::size_t>(at.line));
    if (at.column < view.shown.text.size()) {
        replace(caret_.bytesBetween(at, {at.line, view.layout.nextCursorPosition(at.column)}), {},
                Merge::Yes);
    } else if (at.line + 1 < lineCount()) {
        replace(caret_.bytesBetween(at, {at.line + 1, 0}), {}, Merge::Yes);
    }
}

void OutputPane::deletePrevious() {
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    const Position at = caret_.positionOf(caret_.offset());
    if (at.column > 0) {
        // Backspace takes one character, not a whole cluster, so that an accent can be retyped.
        const QString& text = layout_.line(static_cast<std::size_t>(at.line)).shown.text;
        int from = at.column - 1;
        if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) {
            --from;
        }
        replace(caret_.bytesBetween({at.line, from}, at), {}, Merge::Yes);
    } else if (at.line > 0) {
        const int above = static_cast<int>(shownLine(at.line - 1).size());
        replace(caret_.bytesBetween({at.line - 1, above}, at), {}, Merge::Yes);
    }
}

// Ctrl+Backspace and Ctrl+Delete: to the start of the word, or to the start of the next one;
// at a line's edge, the line break. Each is a step of its own to undo.
void OutputPane::deleteWord(Direction direction) {
    const bool forward = direction == Direction::Forward;
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    const Position at = caret_.positionOf(caret_.offset());
    const QTextLayout& layout = layout_.line(static_cast<std::size_t>(at.line)).layout;
    if (forward && at.column < layout.text().size()) {
        const int end = layout.nextCursorPosition(at.column, QTextLayout::SkipWords);
        replace(caret_.bytesBetween(at, {at.line, end}), {}, Merge::No);
    } else if (!forward && at.column > 0) {
        const int start = layout.previousCursorPosition(at.column, QTextLayout::SkipWords);
        replace(caret_.bytesBetween({at.line, start}, at), {}, Merge::No);
    } else if (forward) {
        deleteNext();
    } else {
        deletePrevious();
    }
}

// The whole line with its line break, as a third click selects it.
void OutputPane::selectLineAt(std::size_t offset) {
    const auto line = static_cast<std::size_t>(caret_.positionOf(offset).line);
    const std::size_t end =
        line + 1 < store_.lineCount() ? store_.lineStart(line + 1) : store_.size();
    setSelection(store_.lineStart(line), end);
}

// The one path of every change

void OutputPane::storeChanging(std::size_t from, std::size_t to) {
    couldUndo_ = store_.canUndo();
    characters_.changing(from, to);
}

void OutputPane::storeChanged(const PaneChange& change) {
    layout_.forget(change);
    if (change.cause == PaneChange::Cause::Set) {
        replyStarts_.clear();
    } else if (change.cause != PaneChange::Cause::Arrived) {
        // Arriving lines only add to the end, where a mark may wait for a reply's first line.
        replyStarts_.splice(change.firstLine, change.linesRemoved, change.linesInserted);
    }
    characters_.update(change);
    if (change.cause == PaneChange::Cause::Arrived) {
        // A caret the user left at the end stays at the end; arriving lines are put on screen
        // once a frame.
        if (!caret_.hasSelection() && caret_.offset() == change.from) {
            caret_.place(store_.size(), store_.size());
        }
        scheduleRefresh();
        if (change.inserted != change.removed) {
            emit textChanged();
        }
    } else {
        caret_.setWantedX(-1);
        emit textChanged();
    }
    if (change.linesInserted != change.linesRemoved) {
        emit lineCountChanged(lineCount());
    }
    if (change.cause == PaneChange::Cause::Arrived) {
        characters_.announce(change);
        emit contentChanged(change);
        return;
    }
    if (couldUndo_ != store_.canUndo()) {
        emit undoAvailable(store_.canUndo());
    }
    emit selectionChanged();
    characters_.announce(change);
    updateScrollRange();
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
    emit contentChanged(change);
}

// Keys

void OutputPane::keyPressEvent(QKeyEvent* event) {
    const std::optional<PaneKey> key = PaneKeyOf(event);
    if (!key) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    runKey(*key, event);
    event->accept();
}

void OutputPane::runKey(const PaneKey& key, const QKeyEvent* event) {
    using Edit = PaneKey::Edit;
    switch (key.edit) {
    case Edit::None:
        moveCaret(key.move, key.select ? Anchor::Stays : Anchor::Moves);
        break;
    case Edit::Undo:
        undo();
        break;
    case Edit::Redo:
        redo();
        break;
    case Edit::Copy:
        copy();
        break;
    case Edit::Cut:
        cut();
        break;
    case Edit::Paste:
        paste();
        break;
    case Edit::SelectAll:
        selectAll();
        break;
    case Edit::DeleteNext:
        if (hasSelection()) {
            deleteSelection();
        } else {
            deleteNext();
        }
        break;
    case Edit::DeletePrevious:
        deletePrevious();
        break;
    case Edit::DeleteWordBack:
        deleteWord(Direction::Back);
        break;
    case Edit::DeleteWordForward:
        deleteWord(Direction::Forward);
        break;
    case Edit::NewLine:
        insertText(QStringLiteral("\n"), Merge::Yes);
        break;
    case Edit::Type:
        insertText(event->text(), Merge::Yes);
        break;
    }
}

bool OutputPane::event(QEvent* event) {
    // The pane's own keys go to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride &&
        PaneKeyOf(static_cast<QKeyEvent*>(event)).has_value()) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// Mouse, menu, drag and drop

void OutputPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Taken here so that the release, which pastes, comes here too.
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (event->modifiers() == Qt::ControlModifier) {
        if (const std::optional<Referral> link = linkAt(point)) {
            emit linkActivated(*link);
            return;
        }
    }
    const std::size_t offset = offsetAt(point);
    const bool tripleClick =
        gesture_.sinceDoubleClick.isValid() &&
        gesture_.sinceDoubleClick.elapsed() <
            QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - gesture_.doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    gesture_.sinceDoubleClick.invalidate();
    gesture_.selectingWords = false;
    if (tripleClick) {
        selectLineAt(offset);
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const ByteRange selected = hasSelection() ? caret_.selected() : ByteRange{0, 0};
    if (!extend && offset >= selected.from && offset < selected.to) {
        gesture_.mayDrag = true;
        gesture_.pressPoint = point;
        return;
    }
    caret_.setWantedX(-1);
    setCaret(offset, extend ? Anchor::Stays : Anchor::Moves);
    gesture_.selecting = true;
}

void OutputPane::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (gesture_.mayDrag) {
        if ((point - gesture_.pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            gesture_.mayDrag = false;
            startDrag();
        }
        return;
    }
    if (!(gesture_.selecting || gesture_.selectingWords) ||
        (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    if (point.y() < 0) {
        scrollByRows(-1);
    } else if (point.y() > viewport()->height()) {
        scrollByRows(1);
    }
    const std::size_t offset = offsetAt(point);
    if (gesture_.selectingWords) {
        // After a double click the selection grows by whole words, keeping the first one.
        const ByteRange word = caret_.wordAt(offset);
        if (word.from < gesture_.doubleClickedWord.from) {
            setSelection(gesture_.doubleClickedWord.to, word.from);
        } else {
            setSelection(gesture_.doubleClickedWord.from,
                         std::max(word.to, gesture_.doubleClickedWord.to));
        }
        return;
    }
    setCaret(offset, Anchor::Stays);
}

void OutputPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        pasteSelectionAt(event->position().toPoint());
        return;
    }
    if (gesture_.mayDrag) {
        gesture_.mayDrag = false;
        setCaret(offsetAt(event->position().toPoint()), Anchor::Moves);
    }
    gesture_.selecting = false;
    gesture_.selectingWords = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setMimeData(selectionData().release(), QClipboard::Selection);
    }
}

void OutputPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        gesture_.doubleClickedWord = caret_.wordAt(offsetAt(event->position().toPoint()));
        setSelection(gesture_.doubleClickedWord.from, gesture_.doubleClickedWord.to);
        gesture_.selectingWords = true;
        gesture_.sinceDoubleClick.start();
        gesture_.doubleClickPoint = event->position().toPoint();
    }
}

// The text the user last selected anywhere on the desktop (X11's primary selection), put where
// the middle button is let go.
void OutputPane::pasteSelectionAt(const QPoint& viewportPoint) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        return;
    }
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty()) {
        return;
    }
    setCaret(offsetAt(viewportPoint), Anchor::Moves);
    insertText(text, Merge::No);
}

void OutputPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (const std::optional<Referral> link = linkAt(event->pos())) {
        QAction* follow = menu.addAction(QStringLiteral("このサーバーに問い合わせる"));
        connect(follow, &QAction::triggered, this, [this, link] { emit linkActivated(*link); });
        menu.addSeparator();
    }
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const EditState state{hasSelection(), !isEmpty(), isUndoAvailable(), isRedoAvailable(),
                          clipboard != nullptr && clipboard->hasText()};
    const auto add = [&](const char* text, QKeySequence::StandardKey key, EditCommand command,
                         void (OutputPane::*slot)()) {
        QAction* action = menu.addAction(MenuText(text));
        action->setShortcut(QKeySequence(key));
        action->setEnabled(CanDo(command, state));
        connect(action, &QAction::triggered, this, slot);
    };
    add("&Undo", QKeySequence::Undo, EditCommand::Undo, &OutputPane::undo);
    add("&Redo", QKeySequence::Redo, EditCommand::Redo, &OutputPane::redo);
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, EditCommand::Cut, &OutputPane::cut);
    add("&Copy", QKeySequence::Copy, EditCommand::Copy, &OutputPane::copy);
    add("&Paste", QKeySequence::Paste, EditCommand::Paste, &OutputPane::paste);
    add("Delete", QKeySequence::Delete, EditCommand::Delete, &OutputPane::deleteSelection);
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, EditCommand::SelectAll, &OutputPane::selectAll);
    menu.exec(event->globalPos());
}

void OutputPane::startDrag() {
    gesture_.dragged = caret_.selected();
    auto* drag = new QDrag(this);
    drag->setMimeData(selectionData().release());
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    const QObject* target = drag->target();
    if (action == Qt::MoveAction && target != this && target != viewport() &&
        gesture_.dragged.to <= store_.size()) {
        replace(gesture_.dragged, {}, Merge::No);
    }
    gesture_.dragged = NoRange;
}

void OutputPane::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void OutputPane::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    gesture_.dropOffset = offsetAt(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void OutputPane::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    gesture_.dropOffset = NoOffset;
    viewport()->update();
}

void OutputPane::dropEvent(QDropEvent* event) {
    gesture_.dropOffset = NoOffset;
    const std::size_t offset = offsetAt(event->position().toPoint());
    if (event->source() != this || gesture_.dragged.from == NoOffset) {
        // Text from elsewhere is written in the encoding of the line it goes into.
        event->acceptProposedAction();
        const std::size_t line = store_.lineOf(offset);
        replace({offset, offset},
                EncodeForLine(event->mimeData()->text(), store_.shownAsUtf8(line)), Merge::No,
                AnchorAfter::Start);
        return;
    }
    if (dropSelectionAt(caret_.positionOf(offset), event->dropAction())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    // The drag's own end must not delete what was moved.
    gesture_.dragged = NoRange;
}

// Within the pane the bytes themselves move or are copied, whatever they show as.
bool OutputPane::dropSelectionAt(Position at, Qt::DropAction action) {
    const std::size_t offset = caret_.offsetOf(at);
    const ByteRange moving = caret_.selected();
    const Text bytes(store_.bytes().substr(moving.from, moving.to - moving.from));
    if (action != Qt::MoveAction) {
        replace({offset, offset}, bytes, Merge::No, AnchorAfter::Start);
        return true;
    }
    if (offset >= moving.from && offset <= moving.to) {
        setCaret(offset, Anchor::Moves);
        return false;
    }
    // A move is one change, over the bytes from the first place to the second, so that one
    // undo takes it back.
    const ByteRange span{std::min(offset, moving.from), std::max(offset, moving.to)};
    const TextView text = store_.bytes();
    const Text between = offset > moving.to ? Text(text.substr(moving.to, offset - moving.to))
                                            : Text(text.substr(offset, moving.from - offset));
    replace(span, offset > moving.to ? between + bytes : bytes + between, Merge::No,
            AnchorAfter::Start);
    const std::size_t droppedAt = offset > moving.to ? offset - bytes.size() : offset;
    setSelection(droppedAt, droppedAt + bytes.size());
    return true;
}

// Input methods

void OutputPane::inputMethodEvent(QInputMethodEvent* event) {
    const int caretLine = caret_.positionOf(caret_.offset()).line;
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && !hasSelection()) {
            const Position at = caret_.positionOf(caret_.offset());
            const int start = at.column + event->replacementStart();
            caret_.place(caret_.offsetOf({at.line, start}),
                         caret_.offsetOf({at.line, start + event->replacementLength()}));
        }
        if (event->commitString().isEmpty()) {
            deleteSelection();
        } else {
            insertText(event->commitString(), Merge::No);
        }
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    QList<QTextLayout::FormatRange> formats;
    const int column = caret().column;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                formats << QTextLayout::FormatRange{column + attribute.start, attribute.length,
                                                    format};
            }
        }
    }
    layout_.setPreedit(preedit_, formats);
    layout_.forgetLine(static_cast<std::size_t>(caretLine));
    layout_.forgetLine(store_.lineOf(caret_.offset()));
    ensureCaretVisible();
    viewport()->update();
    event->accept();
}

QVariant OutputPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    const Position caret = caret_.positionOf(caret_.offset());
    const QString& line = layout_.line(static_cast<std::size_t>(caret.line)).shown.text;
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImReadOnly:
        return false;
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return caretRect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
        return caret.column;
    case Qt::ImAnchorPosition: {
        const Position anchor = caret_.positionOf(caret_.anchor());
        return anchor.line == caret.line ? anchor.column : caret.column;
    }
    case Qt::ImSurroundingText:
        return line;
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImTextBeforeCursor:
        return line.left(caret.column);
    case Qt::ImTextAfterCursor:
        return line.mid(caret.column);
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace brenmar
