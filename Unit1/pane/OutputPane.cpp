#include "Unit1/pane/OutputPane.h"

#include "Unit1/pane/PaneAccessible.h"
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
// Laid out lines kept at most; far more than a screen holds.
constexpr std::size_t KeptLayouts = 2000;
// While a reply arrives the pane is put on screen at most once a frame: a fast server raises far
// more read events than a screen shows, and painting each of them would cost more than the bytes.
constexpr qint64 FrameMs = 16;

// The edit control's own menu texts, so that Qt's translations name them.
QString MenuText(const char* text) {
    return QCoreApplication::translate("QWidgetTextControl", text);
}

// The row of `layout` that `y` (from the layout's top) falls in.
int RowAt(const QTextLayout& layout, int y) {
    for (int row = layout.lineCount() - 1; row > 0; --row) {
        if (static_cast<int>(layout.lineAt(row).y()) <= y) {
            return row;
        }
    }
    return 0;
}

int RowTop(const QTextLayout& layout, int row) {
    return static_cast<int>(layout.lineAt(row).y());
}

// The top of the highest row of `layout` from which its rows down to `bottom` fit in `height`,
// or `bottom` when not even the row ending there fits.
int FirstRowToShow(const QTextLayout& layout, int bottom, int height) {
    for (int row = 0; row < layout.lineCount(); ++row) {
        if (bottom - RowTop(layout, row) <= height) {
            return RowTop(layout, row);
        }
    }
    return bottom;
}

bool KeyMatches(const QKeyEvent* event, QKeySequence::StandardKey key) {
    return event->matches(key);
}

bool KeyMatches(const QKeyEvent* event,
                const std::variant<QKeySequence::StandardKey, QKeyCombination>& key) {
    if (const auto* combination = std::get_if<QKeyCombination>(&key)) {
        return event->keyCombination() == *combination;
    }
    return event->matches(std::get<QKeySequence::StandardKey>(key));
}

// Backspace deletes the character before the caret, with Shift too.
bool IsBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace &&
           (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
}

// A key that types its text; with Ctrl, Alt or Meta it is a command, such as a menu's key.
bool IsTyping(const QKeyEvent* event) {
    const QString text = event->text();
    const Qt::KeyboardModifiers typing =
        Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    return !text.isEmpty() && text.at(0).isPrint() && (event->modifiers() & ~typing) == 0;
}

} // namespace

OutputPane::OutputPane(QWidget* parent)
    : QAbstractScrollArea(parent),
      characters_(
          this, store_, [this](std::size_t line) { return decodedLine(line); },
          [this](std::size_t offset) { return positionOf(offset); }) {
    store_.setListener(this);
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

Text OutputPane::text() const {
    return Text(store_.bytes());
}

void OutputPane::setText(const Text& text) {
    caret_ = anchor_ = 0;
    scrollTo(0, 0);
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

// The user is at the end when the caret is there with nothing selected and the view shows it,
// or is about to, following lines that arrived.
bool OutputPane::followsEnd() const {
    if (hasSelection() || caret_ != store_.size()) {
        return false;
    }
    return followEnd_ ||
           showsEndFrom(static_cast<std::size_t>(verticalScrollBar()->value()), topShift_);
}

QString OutputPane::shownLine(int line) const {
    return decodedLine(static_cast<std::size_t>(line));
}

// A line as shown, without laying it out: for reading many lines at once.
QString OutputPane::decodedLine(std::size_t line) const {
    const auto laidOut = layouts_.find(line);
    if (laidOut != layouts_.end()) {
        return laidOut->second->shown.text;
    }
    return ShowLine(store_.line(line), store_.shownAsUtf8(line), LongestShownLine).text;
}

void OutputPane::select(Position anchor, Position caret) {
    setSelection(offsetOf(anchor), offsetOf(caret));
}

QString OutputPane::selectedText() const {
    if (!hasSelection()) {
        return {};
    }
    const std::unique_ptr<QMimeData> selected = selectionData();
    return selected->text();
}

// The selection as the clipboard and drags offer it: its lines' bytes, shown when asked for.
std::unique_ptr<QMimeData> OutputPane::selectionData() const {
    const Position from = positionOf(std::min(anchor_, caret_));
    const Position to = positionOf(std::max(anchor_, caret_));
    const auto firstLine = static_cast<std::size_t>(from.line);
    const auto lastLine = static_cast<std::size_t>(to.line);
    std::vector<bool> utf8;
    utf8.reserve(lastLine - firstLine + 1);
    for (std::size_t line = firstLine; line <= lastLine; ++line) {
        utf8.push_back(store_.shownAsUtf8(line));
    }
    const std::size_t start = store_.lineStart(firstLine);
    Text lines(store_.bytes().substr(start, store_.lineEnd(lastLine) - start));
    return std::make_unique<PaneSelectionData>(std::move(lines), std::move(utf8), LongestShownLine,
                                               from.column, to.column);
}

void OutputPane::cut() {
    if (hasSelection()) {
        copy();
        deleteSelection();
    }
}

void OutputPane::copy() {
    if (hasSelection()) {
        QGuiApplication::clipboard()->setMimeData(selectionData().release());
    }
}

void OutputPane::paste() {
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    if (held != nullptr && held->hasText()) {
        insertText(held->text(), false);
    }
}

void OutputPane::deleteSelection() {
    if (hasSelection()) {
        replace(selectedBytes(), {}, false);
    }
}

void OutputPane::selectAll() {
    setSelection(0, store_.size());
}

void OutputPane::insertPlainText(const QString& text) {
    insertText(text, false);
}

// The caret goes after the bytes the step puts back, before the store tells of the change.
void OutputPane::undo() {
    if (store_.canUndo()) {
        const PaneStore::Change step = store_.nextUndo();
        caret_ = anchor_ = step.from + step.inserted;
        store_.undo();
    }
}

void OutputPane::redo() {
    if (store_.canRedo()) {
        const PaneStore::Change step = store_.nextRedo();
        caret_ = anchor_ = step.from + step.inserted;
        store_.redo();
    }
}

// Positions and bytes

OutputPane::LineView& OutputPane::lineView(std::size_t line) const {
    std::unique_ptr<LineView>& slot = layouts_[line];
    if (slot) {
        return *slot;
    }
    slot = std::make_unique<LineView>();
    LineView& view = *slot;
    const bool utf8 = store_.shownAsUtf8(line);
    view.shown = ShowLine(store_.line(line), utf8, LongestShownLine);
    view.layout.setText(view.shown.text);
    view.layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view.layout.setTextOption(option);
    view.layout.setCacheEnabled(true);
    if (!preedit_.isEmpty() && line == store_.lineOf(caret_)) {
        const qsizetype column = view.shown.columnAt(caret_ - store_.lineStart(line));
        view.layout.setPreeditArea(static_cast<int>(column), preedit_);
        view.layout.setFormats(preeditFormats_);
    }
    const int width = textWidth();
    qreal y = 0;
    view.layout.beginLayout();
    for (QTextLine row = view.layout.createLine(); row.isValid(); row = view.layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    view.layout.endLayout();
    view.height = std::max(static_cast<int>(std::lround(y)), 1);
    return view;
}

void OutputPane::dropLayouts() {
    layouts_.clear();
}

int OutputPane::textWidth() const {
    return std::max(1, viewport()->width() - 2 * Margin);
}

OutputPane::Position OutputPane::positionOf(std::size_t offset) const {
    const std::size_t line = store_.lineOf(offset);
    const qsizetype column = lineView(line).shown.columnAt(offset - store_.lineStart(line));
    return {static_cast<int>(line), static_cast<int>(column)};
}

std::size_t OutputPane::offsetOf(Position position) const {
    const auto line = static_cast<std::size_t>(std::clamp(position.line, 0, lineCount() - 1));
    const ShownLine& shown = lineView(line).shown;
    const auto column =
        static_cast<std::size_t>(std::clamp<qsizetype>(position.column, 0, shown.text.size()));
    return store_.lineStart(line) + shown.byteAt[column];
}

OutputPane::ByteRange OutputPane::bytesBetween(Position from, Position to) const {
    const auto firstLine = static_cast<std::size_t>(from.line);
    const auto lastLine = static_cast<std::size_t>(to.line);
    const ShownLine& first = lineView(firstLine).shown;
    const ShownLine& last = lineView(lastLine).shown;
    // A range that begins at a line's end begins with its line break, after a CR it hides.
    const std::size_t start =
        from.column >= first.text.size() && from.line < to.line
            ? store_.lineEnd(firstLine)
            : store_.lineStart(firstLine) + first.byteAt[static_cast<std::size_t>(from.column)];
    if (from == to) {
        return {start, start};
    }
    const std::size_t end =
        to.column == 0
            ? store_.lineStart(lastLine)
            : store_.lineStart(lastLine) + last.characterEnd(to.column - 1, store_.line(lastLine),
                                                             store_.shownAsUtf8(lastLine));
    return {start, std::max(start, end)};
}

OutputPane::ByteRange OutputPane::selectedBytes() const {
    return {std::min(anchor_, caret_), std::max(anchor_, caret_)};
}

QRect OutputPane::characterRect(Position position) const {
    const auto line = static_cast<std::size_t>(position.line);
    const LineView& view = lineView(line);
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
    return positionOf(offsetAt(viewportPoint));
}

// Showing

int OutputPane::lineTop(std::size_t line) const {
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    const int limit = viewport()->height() + 1;
    int y = Margin - topShift_;
    if (line < top) {
        for (std::size_t at = top; at > line && y > -limit; --at) {
            y -= lineView(at - 1).height;
        }
        return y;
    }
    for (std::size_t at = top; at < line && y < limit; ++at) {
        y += lineView(at).height;
    }
    return y;
}

QRect OutputPane::caretRect() const {
    const Position caret = positionOf(caret_);
    const auto line = static_cast<std::size_t>(caret.line);
    const LineView& view = lineView(line);
    const int column = caret.column + (preedit_.isEmpty() ? 0 : preeditCursor_);
    const QTextLine row = view.layout.lineForTextPosition(column);
    const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
    const int rowHeight = row.isValid() ? static_cast<int>(row.height()) : view.height;
    const int x = row.isValid() ? static_cast<int>(row.cursorToX(column)) : 0;
    return QRect(Margin + x, lineTop(line) + rowTop, 1, rowHeight);
}

std::size_t OutputPane::offsetAt(const QPoint& point) const {
    std::size_t line = static_cast<std::size_t>(verticalScrollBar()->value());
    int y = Margin - topShift_;
    while (line + 1 < store_.lineCount()) {
        const int height = lineView(line).height;
        if (point.y() < y + height) {
            break;
        }
        y += height;
        ++line;
    }
    const LineView& view = lineView(line);
    const qreal rowY = point.y() - y;
    QTextLine row = view.layout.lineAt(0);
    for (int i = 0; i < view.layout.lineCount(); ++i) {
        row = view.layout.lineAt(i);
        if (rowY < row.y() + row.height()) {
            break;
        }
    }
    int column = row.isValid() ? row.xToCursor(point.x() - Margin) : 0;
    column = std::clamp(column, 0, static_cast<int>(view.shown.text.size()));
    return store_.lineStart(line) + view.shown.byteAt[static_cast<std::size_t>(column)];
}

void OutputPane::updateScrollRange() {
    const int height = viewport()->height() - 2 * Margin;
    std::size_t first = store_.lineCount() - 1;
    int used = lineView(first).height;
    while (first > 0 && used + lineView(first - 1).height <= height) {
        used += lineView(first - 1).height;
        --first;
    }
    endShift_ = 0;
    if (first > 0) {
        // The line above shows as many of its last rows as fit.
        const LineView& above = lineView(first - 1);
        const int shift = FirstRowToShow(above.layout, above.height, height - used);
        if (shift < above.height) {
            --first;
            endShift_ = shift;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(first));
    bar->setPageStep(std::max(1, height / std::max(1, fontMetrics().lineSpacing())));
}

void OutputPane::ensureCaretVisible() {
    const Position caret = positionOf(caret_);
    const auto line = static_cast<std::size_t>(caret.line);
    const LineView& view = lineView(line);
    const QTextLine row = view.layout.lineForTextPosition(caret.column);
    const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
    const int rowBottom = row.isValid() ? static_cast<int>(row.y() + row.height()) : view.height;
    const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
    if (line < top || (line == top && rowTop < topShift_)) {
        scrollTo(line, rowTop);
        return;
    }
    const int height = viewport()->height() - 2 * Margin;
    if (lineTop(line) - Margin + rowBottom <= height) {
        return;
    }
    // The least scrolling that brings the caret's row up to the view's bottom: whole lines above
    // it while they fit and then the last rows of the next one that fit, or rows of its own line
    // when that alone is taller than the view.
    std::size_t first = line;
    int used = rowBottom;
    while (first > top && used + lineView(first - 1).height <= height) {
        used += lineView(first - 1).height;
        --first;
    }
    int shift = 0;
    if (used > height) {
        shift = std::min(FirstRowToShow(view.layout, rowBottom, height), rowTop);
    } else if (first > top) {
        // The line above shows as many of its last rows as fit.
        const LineView& above = lineView(first - 1);
        const int rowsShift = FirstRowToShow(above.layout, above.height, height - used);
        if (rowsShift < above.height) {
            --first;
            shift = rowsShift;
        }
    }
    scrollTo(first, shift);
}

void OutputPane::scrollTo(std::size_t line, int shift) {
    // Setting the scroll bar scrolls to the line's top; the shift comes after.
    verticalScrollBar()->setValue(static_cast<int>(line));
    topShift_ = shift;
    followEnd_ = false;
    viewport()->update();
}

// Whether the view shows the end of the text with its top at `shift` into `line`.
bool OutputPane::showsEndFrom(std::size_t line, int shift) const {
    int below = lineView(line).height - shift;
    const int height = viewport()->height() - 2 * Margin;
    while (below <= height && ++line < store_.lineCount()) {
        below += lineView(line).height;
    }
    return below <= height;
}

// Scrolls by rows as they are shown, so that a line taller than the view is read through.
void OutputPane::scrollByRows(int rows) {
    auto line = static_cast<std::size_t>(verticalScrollBar()->value());
    int shift = topShift_;
    for (; rows > 0 && !showsEndFrom(line, shift); --rows) {
        const QTextLayout& layout = lineView(line).layout;
        const int next = RowAt(layout, shift) + 1;
        if (next < layout.lineCount()) {
            shift = RowTop(layout, next);
        } else {
            ++line;
            shift = 0;
        }
    }
    for (; rows < 0 && (line > 0 || shift > 0); ++rows) {
        if (shift > 0) {
            const QTextLayout& layout = lineView(line).layout;
            shift = RowTop(layout, RowAt(layout, shift) - 1);
        } else {
            --line;
            const QTextLayout& layout = lineView(line).layout;
            shift = RowTop(layout, layout.lineCount() - 1);
        }
    }
    scrollTo(line, shift);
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
    if (layouts_.size() > KeptLayouts) {
        dropLayouts();
    }
    QPainter painter(viewport());
    const bool selection = hasSelection();
    const Position from = positionOf(std::min(anchor_, caret_));
    const Position to = positionOf(std::max(anchor_, caret_));
    const Position caret = positionOf(caret_);
    const Position drop = dropOffset_ == NoOffset ? Position{-1, 0} : positionOf(dropOffset_);
    const int bottom = viewport()->height();
    int y = Margin - topShift_;
    if (topShift_ > 0) {
        // The rows scrolled above the view stay out of its margin.
        painter.setClipRect(viewport()->rect().adjusted(0, Margin, 0, 0));
    }
    for (auto line = static_cast<std::size_t>(verticalScrollBar()->value());
         line < store_.lineCount() && y < bottom; ++line) {
        const LineView& view = lineView(line);
        const int at = static_cast<int>(line);
        QList<QTextLayout::FormatRange> selected;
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
        const QPointF origin(Margin, y);
        view.layout.draw(&painter, origin, selected);
        if (at == caret.line && caretShown_) {
            view.layout.drawCursor(&painter, origin,
                                   caret.column + (preedit_.isEmpty() ? 0 : preeditCursor_));
        }
        if (at == drop.line) {
            view.layout.drawCursor(&painter, origin, drop.column);
        }
        y += view.height;
    }
}

void OutputPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (textWidth() != layoutWidth_) {
        layoutWidth_ = textWidth();
        dropLayouts();
        // The rows are new; the view keeps its top line.
        topShift_ = 0;
    }
    updateScrollRange();
}

void OutputPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        dropLayouts();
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

void OutputPane::setCaret(std::size_t caret, bool keepAnchor) {
    setSelection(keepAnchor ? anchor_ : caret, caret);
}

void OutputPane::setSelection(std::size_t anchor, std::size_t caret) {
    const bool changed = anchor != anchor_ || caret != caret_;
    const bool selectionChanges = changed && (hasSelection() || anchor != caret);
    const bool caretMoves = caret != caret_;
    anchor_ = anchor;
    caret_ = caret;
    if (selectionChanges) {
        emit selectionChanged();
    }
    if (QAccessible::isActive() && caretMoves) {
        QAccessibleTextCursorEvent moved(this, characters_.offsetOf(positionOf(caret_)));
        QAccessible::updateAccessibility(&moved);
    }
    ensureCaretVisible();
    restartBlink();
    viewport()->update();
}

std::size_t OutputPane::movedFrom(std::size_t from, Move move) const {
    const Position at = positionOf(from);
    const auto line = static_cast<std::size_t>(at.line);
    const LineView& view = lineView(line);
    const int length = static_cast<int>(view.shown.text.size());
    const bool lastLine = line + 1 == store_.lineCount();
    const QTextLine row = view.layout.lineForTextPosition(at.column);
    const auto x = [&] {
        return wantedX_ >= 0 ? wantedX_ : static_cast<int>(row.cursorToX(at.column));
    };
    switch (move) {
    case Move::Left:
    case Move::WordLeft:
        if (at.column > 0) {
            const auto mode =
                move == Move::Left ? QTextLayout::SkipCharacters : QTextLayout::SkipWords;
            return offsetOf({at.line, view.layout.previousCursorPosition(at.column, mode)});
        }
        return line > 0 ? offsetOf({at.line - 1, static_cast<int>(shownLine(at.line - 1).size())})
                        : from;
    case Move::Right:
    case Move::WordRight:
        if (at.column < length) {
            const auto mode =
                move == Move::Right ? QTextLayout::SkipCharacters : QTextLayout::SkipWords;
            return offsetOf({at.line, view.layout.nextCursorPosition(at.column, mode)});
        }
        return lastLine ? from : store_.lineStart(line + 1);
    case Move::Up:
        if (row.lineNumber() > 0) {
            return offsetOf({at.line, view.layout.lineAt(row.lineNumber() - 1).xToCursor(x())});
        }
        if (line == 0) {
            return from;
        } else {
            const QTextLayout& above = lineView(line - 1).layout;
            return offsetOf({at.line - 1, above.lineAt(above.lineCount() - 1).xToCursor(x())});
        }
    case Move::Down:
        if (row.lineNumber() + 1 < view.layout.lineCount()) {
            return offsetOf({at.line, view.layout.lineAt(row.lineNumber() + 1).xToCursor(x())});
        }
        return lastLine
                   ? from
                   : offsetOf({at.line + 1, lineView(line + 1).layout.lineAt(0).xToCursor(x())});
    case Move::RowStart:
        return offsetOf({at.line, row.textStart()});
    case Move::RowEnd: {
        int end = row.textStart() + row.textLength();
        // A wrapped row ends before the space it broke at.
        if (end < length && end > row.textStart() && view.shown.text.at(end - 1).isSpace()) {
            --end;
        }
        return offsetOf({at.line, end});
    }
    case Move::Start:
        return 0;
    case Move::End:
        return store_.size();
    case Move::PageUp:
    case Move::PageDown:
        break;
    }
    return from;
}

void OutputPane::moveCaret(Move move, bool keepAnchor) {
    const bool vertical =
        move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
    if (vertical && wantedX_ < 0) {
        const Position at = positionOf(caret_);
        const QTextLine row =
            lineView(static_cast<std::size_t>(at.line)).layout.lineForTextPosition(at.column);
        wantedX_ = row.isValid() ? static_cast<int>(row.cursorToX(at.column)) : 0;
    }
    const int keptX = vertical ? wantedX_ : -1;
    if (!keepAnchor && hasSelection() && (move == Move::Left || move == Move::Right)) {
        // An arrow ends a selection at its side.
        setCaret(move == Move::Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_), false);
        wantedX_ = -1;
        return;
    }
    std::size_t caret = caret_;
    if (move == Move::PageUp || move == Move::PageDown) {
        const int rows = std::max(
            1, (viewport()->height() - 2 * Margin) / std::max(1, fontMetrics().lineSpacing()) - 1);
        const Move step = move == Move::PageUp ? Move::Up : Move::Down;
        // The view turns a page with the caret, as text edits do.
        scrollByRows(move == Move::PageUp ? -rows : rows);
        for (int i = 0; i < rows; ++i) {
            caret = movedFrom(caret, step);
        }
    } else {
        caret = movedFrom(caret_, move);
    }
    setCaret(caret, keepAnchor);
    wantedX_ = keptX;
}

void OutputPane::replace(ByteRange range, TextView bytes, bool mergeable, bool caretAfter) {
    if (range.from == range.to && bytes.empty()) {
        return;
    }
    anchor_ = caretAfter ? range.from + bytes.size() : range.from;
    caret_ = range.from + bytes.size();
    store_.splice(range.from, range.to, bytes, mergeable);
}

// Typed and pasted text takes the encoding of the line it goes into.
void OutputPane::insertText(const QString& text, bool mergeable) {
    const ByteRange range = selectedBytes();
    const std::size_t line = store_.lineOf(range.from);
    replace(range, EncodeForLine(text, store_.shownAsUtf8(line)),
            mergeable && range.from == range.to);
}

void OutputPane::deleteNext() {
    const Position at = positionOf(caret_);
    const LineView& view = lineView(static_cast<std::size_t>(at.line));
    if (at.column < view.shown.text.size()) {
        replace(bytesBetween(at, {at.line, view.layout.nextCursorPosition(at.column)}), {}, true);
    } else if (at.line + 1 < lineCount()) {
        replace(bytesBetween(at, {at.line + 1, 0}), {}, true);
    }
}

void OutputPane::deletePrevious() {
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    const Position at = positionOf(caret_);
    if (at.column > 0) {
        // Backspace takes one character, not a whole cluster, so that an accent can be retyped.
        const QString& text = lineView(static_cast<std::size_t>(at.line)).shown.text;
        int from = at.column - 1;
        if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) {
            --from;
        }
        replace(bytesBetween({at.line, from}, at), {}, true);
    } else if (at.line > 0) {
        const int above = static_cast<int>(shownLine(at.line - 1).size());
        replace(bytesBetween({at.line - 1, above}, at), {}, true);
    }
}

// Ctrl+Backspace and Ctrl+Delete: to the start of the word, or to the start of the next one;
// at a line's edge, the line break. Each is a step of its own to undo.
void OutputPane::deleteWord(bool forward) {
    if (hasSelection()) {
        deleteSelection();
        return;
    }
    const Position at = positionOf(caret_);
    const QTextLayout& layout = lineView(static_cast<std::size_t>(at.line)).layout;
    if (forward && at.column < layout.text().size()) {
        const int end = layout.nextCursorPosition(at.column, QTextLayout::SkipWords);
        replace(bytesBetween(at, {at.line, end}), {}, false);
    } else if (!forward && at.column > 0) {
        const int start = layout.previousCursorPosition(at.column, QTextLayout::SkipWords);
        replace(bytesBetween({at.line, start}, at), {}, false);
    } else if (forward) {
        deleteNext();
    } else {
        deletePrevious();
    }
}

// The bytes of the word (or the run between words) at `offset`.
OutputPane::ByteRange OutputPane::wordAt(std::size_t offset) const {
    const Position at = positionOf(offset);
    const QString& text = lineView(static_cast<std::size_t>(at.line)).shown.text;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at.column);
    qsizetype start = at.column;
    if (!words.isAtBoundary() ||
        (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem) == 0) {
        start = std::max<qsizetype>(words.toPreviousBoundary(), 0);
    }
    words.setPosition(at.column);
    qsizetype end = words.toNextBoundary();
    if (end < 0) {
        end = text.size();
    }
    return {offsetOf({at.line, static_cast<int>(start)}),
            offsetOf({at.line, static_cast<int>(end)})};
}

// The whole line with its line break, as a third click selects it.
void OutputPane::selectLineAt(std::size_t offset) {
    const auto line = static_cast<std::size_t>(positionOf(offset).line);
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
    forgetLayouts(change);
    characters_.update(change);
    if (change.cause == PaneChange::Cause::Arrived) {
        // A caret the user left at the end stays at the end; arriving lines are put on screen
        // once a frame.
        if (caret_ == anchor_ && caret_ == change.from) {
            caret_ = anchor_ = store_.size();
        }
        scheduleRefresh();
        if (change.inserted != change.removed) {
            emit textChanged();
        }
    } else {
        wantedX_ = -1;
        emit textChanged();
    }
    if (change.linesInserted != change.linesRemoved) {
        emit lineCountChanged(lineCount());
    }
    if (change.cause == PaneChange::Cause::Arrived) {
        characters_.announce(change);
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
}

// Only the lines the change touched are laid out again, and the ones after it when it moved
// them; the lines before it are as they were.
void OutputPane::forgetLayouts(const PaneChange& change) {
    const std::size_t end = change.firstLine + change.linesRemoved;
    const bool moved = change.linesInserted != change.linesRemoved;
    if (!preedit_.isEmpty() || change.cause == PaneChange::Cause::Set) {
        dropLayouts();
    } else if (moved && end < store_.lineCount() - change.linesInserted + change.linesRemoved) {
        std::erase_if(layouts_,
                      [&](const auto& laidOut) { return laidOut.first >= change.firstLine; });
    } else {
        for (std::size_t line = change.firstLine; line < end; ++line) {
            layouts_.erase(line);
        }
    }
}

// Keys

// The pane's edit keys besides typing and Backspace, each with what it does.
const std::vector<OutputPane::EditKey>& OutputPane::editKeys() {
    static const std::vector<EditKey> keys = {
        {QKeySequence::Undo, [](OutputPane& pane) { pane.undo(); }},
        {QKeySequence::Redo, [](OutputPane& pane) { pane.redo(); }},
        // Desktops on Linux name only Ctrl+Shift+Z; Ctrl+Y redoes as well, as it does elsewhere.
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Y), [](OutputPane& pane) { pane.redo(); }},
        {QKeySequence::Copy, [](OutputPane& pane) { pane.copy(); }},
        {QKeySequence::Cut, [](OutputPane& pane) { pane.cut(); }},
        {QKeySequence::Paste, [](OutputPane& pane) { pane.paste(); }},
        {QKeySequence::SelectAll, [](OutputPane& pane) { pane.selectAll(); }},
        {QKeySequence::Delete,
         [](OutputPane& pane) {
             if (pane.hasSelection()) {
                 pane.deleteSelection();
             } else {
                 pane.deleteNext();
             }
         }},
        {QKeySequence::DeleteStartOfWord, [](OutputPane& pane) { pane.deleteWord(false); }},
        {QKeySequence::DeleteEndOfWord, [](OutputPane& pane) { pane.deleteWord(true); }},
        {QKeySequence::InsertParagraphSeparator,
         [](OutputPane& pane) { pane.insertText(QStringLiteral("\n"), true); }},
        {QKeySequence::InsertLineSeparator,
         [](OutputPane& pane) { pane.insertText(QStringLiteral("\n"), true); }},
    };
    return keys;
}

// The keys that move the caret, alone or extending the selection.
const std::vector<OutputPane::MoveKey>& OutputPane::moveKeys() {
    static const std::vector<MoveKey> keys = {
        {QKeySequence::MoveToNextChar, Move::Right, false},
        {QKeySequence::MoveToPreviousChar, Move::Left, false},
        {QKeySequence::MoveToNextWord, Move::WordRight, false},
        {QKeySequence::MoveToPreviousWord, Move::WordLeft, false},
        {QKeySequence::MoveToNextLine, Move::Down, false},
        {QKeySequence::MoveToPreviousLine, Move::Up, false},
        {QKeySequence::MoveToStartOfLine, Move::RowStart, false},
        {QKeySequence::MoveToEndOfLine, Move::RowEnd, false},
        {QKeySequence::MoveToStartOfDocument, Move::Start, false},
        {QKeySequence::MoveToEndOfDocument, Move::End, false},
        {QKeySequence::MoveToNextPage, Move::PageDown, false},
        {QKeySequence::MoveToPreviousPage, Move::PageUp, false},
        {QKeySequence::SelectNextChar, Move::Right, true},
        {QKeySequence::SelectPreviousChar, Move::Left, true},
        {QKeySequence::SelectNextWord, Move::WordRight, true},
        {QKeySequence::SelectPreviousWord, Move::WordLeft, true},
        {QKeySequence::SelectNextLine, Move::Down, true},
        {QKeySequence::SelectPreviousLine, Move::Up, true},
        {QKeySequence::SelectStartOfLine, Move::RowStart, true},
        {QKeySequence::SelectEndOfLine, Move::RowEnd, true},
        {QKeySequence::SelectStartOfDocument, Move::Start, true},
        {QKeySequence::SelectEndOfDocument, Move::End, true},
        {QKeySequence::SelectNextPage, Move::PageDown, true},
        {QKeySequence::SelectPreviousPage, Move::PageUp, true},
    };
    return keys;
}

bool OutputPane::handlesKey(QKeyEvent* event) const {
    const auto matches = [event](const auto& key) { return KeyMatches(event, key.key); };
    return std::any_of(editKeys().begin(), editKeys().end(), matches) ||
           std::any_of(moveKeys().begin(), moveKeys().end(), matches) || IsBackspace(event) ||
           IsTyping(event);
}

void OutputPane::keyPressEvent(QKeyEvent* event) {
    const auto matches = [event](const auto& key) { return KeyMatches(event, key.key); };
    const auto edit = std::find_if(editKeys().begin(), editKeys().end(), matches);
    const auto move = std::find_if(moveKeys().begin(), moveKeys().end(), matches);
    if (edit != editKeys().end()) {
        edit->run(*this);
    } else if (IsBackspace(event)) {
        deletePrevious();
    } else if (move != moveKeys().end()) {
        moveCaret(move->move, move->select);
    } else if (IsTyping(event)) {
        insertText(event->text(), true);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool OutputPane::event(QEvent* event) {
    // The pane's own keys go to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && handlesKey(static_cast<QKeyEvent*>(event))) {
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
    const std::size_t offset = offsetAt(point);
    const bool tripleClick =
        sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    selectingWords_ = false;
    if (tripleClick) {
        selectLineAt(offset);
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    const ByteRange selected = hasSelection() ? selectedBytes() : ByteRange{0, 0};
    if (!extend && offset >= selected.from && offset < selected.to) {
        mayDrag_ = true;
        pressPoint_ = point;
        return;
    }
    wantedX_ = -1;
    setCaret(offset, extend);
    selecting_ = true;
}

void OutputPane::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (mayDrag_) {
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            mayDrag_ = false;
            startDrag();
        }
        return;
    }
    if (!(selecting_ || selectingWords_) || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    if (point.y() < 0) {
        scrollByRows(-1);
    } else if (point.y() > viewport()->height()) {
        scrollByRows(1);
    }
    const std::size_t offset = offsetAt(point);
    if (selectingWords_) {
        // After a double click the selection grows by whole words, keeping the first one.
        const ByteRange word = wordAt(offset);
        if (word.from < doubleClickedWord_.from) {
            setSelection(doubleClickedWord_.to, word.from);
        } else {
            setSelection(doubleClickedWord_.from, std::max(word.to, doubleClickedWord_.to));
        }
        return;
    }
    setCaret(offset, true);
}

void OutputPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        pasteSelectionAt(event->position().toPoint());
        return;
    }
    if (mayDrag_) {
        mayDrag_ = false;
        setCaret(offsetAt(event->position().toPoint()), false);
    }
    selecting_ = false;
    selectingWords_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setMimeData(selectionData().release(), QClipboard::Selection);
    }
}

void OutputPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        doubleClickedWord_ = wordAt(offsetAt(event->position().toPoint()));
        setSelection(doubleClickedWord_.from, doubleClickedWord_.to);
        selectingWords_ = true;
        sinceDoubleClick_.start();
        doubleClickPoint_ = event->position().toPoint();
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
    setCaret(offsetAt(viewportPoint), false);
    insertText(text, false);
}

void OutputPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled,
                         void (OutputPane::*slot)()) {
        QAction* action = menu.addAction(MenuText(text));
        action->setShortcut(QKeySequence(key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add("&Undo", QKeySequence::Undo, isUndoAvailable(), &OutputPane::undo);
    add("&Redo", QKeySequence::Redo, isRedoAvailable(), &OutputPane::redo);
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, hasSelection(), &OutputPane::cut);
    add("&Copy", QKeySequence::Copy, hasSelection(), &OutputPane::copy);
    add("&Paste", QKeySequence::Paste, clipboard != nullptr && clipboard->hasText(),
        &OutputPane::paste);
    add("Delete", QKeySequence::Delete, hasSelection(), &OutputPane::deleteSelection);
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !isEmpty(), &OutputPane::selectAll);
    menu.exec(event->globalPos());
}

void OutputPane::startDrag() {
    dragged_ = selectedBytes();
    auto* drag = new QDrag(this);
    drag->setMimeData(selectionData().release());
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    const QObject* target = drag->target();
    if (action == Qt::MoveAction && target != this && target != viewport() &&
        dragged_.to <= store_.size()) {
        replace(dragged_, {}, false);
    }
    dragged_ = NoRange;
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
    dropOffset_ = offsetAt(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void OutputPane::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    dropOffset_ = NoOffset;
    viewport()->update();
}

void OutputPane::dropEvent(QDropEvent* event) {
    dropOffset_ = NoOffset;
    const std::size_t offset = offsetAt(event->position().toPoint());
    if (event->source() != this || dragged_.from == NoOffset) {
        // Text from elsewhere is written in the encoding of the line it goes into.
        event->acceptProposedAction();
        const std::size_t line = store_.lineOf(offset);
        replace({offset, offset},
                EncodeForLine(event->mimeData()->text(), store_.shownAsUtf8(line)), false, false);
        return;
    }
    if (dropSelectionAt(positionOf(offset), event->dropAction())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    // The drag's own end must not delete what was moved.
    dragged_ = NoRange;
}

// Within the pane the bytes themselves move or are copied, whatever they show as.
bool OutputPane::dropSelectionAt(Position at, Qt::DropAction action) {
    const std::size_t offset = offsetOf(at);
    const ByteRange moving = selectedBytes();
    const Text bytes(store_.bytes().substr(moving.from, moving.to - moving.from));
    if (action != Qt::MoveAction) {
        replace({offset, offset}, bytes, false, false);
        return true;
    }
    if (offset >= moving.from && offset <= moving.to) {
        setCaret(offset, false);
        return false;
    }
    // A move is one change, over the bytes from the first place to the second, so that one
    // undo takes it back.
    const ByteRange span{std::min(offset, moving.from), std::max(offset, moving.to)};
    const TextView text = store_.bytes();
    const Text between = offset > moving.to ? Text(text.substr(moving.to, offset - moving.to))
                                            : Text(text.substr(offset, moving.from - offset));
    replace(span, offset > moving.to ? between + bytes : bytes + between, false, false);
    const std::size_t droppedAt = offset > moving.to ? offset - bytes.size() : offset;
    setSelection(droppedAt, droppedAt + bytes.size());
    return true;
}

// Input methods

void OutputPane::inputMethodEvent(QInputMethodEvent* event) {
    const int caretLine = positionOf(caret_).line;
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && !hasSelection()) {
            const Position at = positionOf(caret_);
            const int start = at.column + event->replacementStart();
            anchor_ = offsetOf({at.line, start});
            caret_ = offsetOf({at.line, start + event->replacementLength()});
        }
        if (event->commitString().isEmpty()) {
            deleteSelection();
        } else {
            insertText(event->commitString(), false);
        }
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    preeditFormats_.clear();
    const int column = positionOf(caret_).column;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                preeditFormats_ << QTextLayout::FormatRange{column + attribute.start,
                                                            attribute.length, format};
            }
        }
    }
    layouts_.erase(static_cast<std::size_t>(caretLine));
    layouts_.erase(store_.lineOf(caret_));
    ensureCaretVisible();
    viewport()->update();
    event->accept();
}

QVariant OutputPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    const Position caret = positionOf(caret_);
    const QString& line = lineView(static_cast<std::size_t>(caret.line)).shown.text;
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
        const Position anchor = positionOf(anchor_);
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
