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

constexpr int Margin = PaneScroll::Margin;
// While a reply arrives the pane is put on screen at most once a frame: a fast server raises far
// more read events than a screen shows, and painting each of them would cost more than the bytes.
constexpr qint64 FrameMs = 16;

// The edit control's own menu texts, so that Qt's translations name them.
QString MenuText(const char* text) {
    return QCoreApplication::translate("QWidgetTextControl", text);
}

PaneMouse::Limits MouseLimits() {
    return {QGuiApplication::styleHints()->mouseDoubleClickInterval(),
            QApplication::startDragDistance()};
}

// A link's look: underlined, in the link colour.
QTextLayout::FormatRange LinkFormat(const PaneLayout::Line& view, const QPalette& palette) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(view.linkFrom);
    range.length = static_cast<int>(view.linkTo - view.linkFrom);
    range.format.setFontUnderline(true);
    range.format.setForeground(palette.link());
    return range;
}

} // namespace

OutputPane::OutputPane(QWidget* parent)
    : QAbstractScrollArea(parent),
      layout_(
          store_, [this] { return textWidth(); }, [this] { return caret_.offset(); }),
      caret_(store_, layout_), scroll_(layout_), edits_(store_, caret_, layout_),
      characters_(this, store_, [this](std::size_t offset) { return caret_.positionOf(offset); }) {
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
    // The user is at the end when the caret is there with nothing selected and the view shows
    // it, or is about to, following lines that arrived.
    const bool following =
        !hasSelection() && caret_.offset() == store_.size() && scroll_.showsEnd(viewHeight());
    store_.appendLines(lines);
    // The view goes along with the caret only when it showed the end too.
    scroll_.setFollowing(following);
}

QString OutputPane::shownLine(int line) const {
    return layout_.shownLine(static_cast<std::size_t>(line));
}

void OutputPane::select(Position anchor, Position caret) {
    setSelection(caret_.offsetOf(anchor), caret_.offsetOf(caret));
}

QString OutputPane::selectedText() const {
    return SelectedTextOf(store_, caret_);
}

void OutputPane::clearUndoably() {
    edits_.clear();
}

void OutputPane::run(EditCommand command, const QString& typed) {
    switch (command) {
    case EditCommand::Undo:
        edits_.undo();
        break;
    case EditCommand::Redo:
        edits_.redo();
        break;
    case EditCommand::Cut:
        if (hasSelection()) {
            run(EditCommand::Copy);
            edits_.deleteSelection();
        }
        break;
    case EditCommand::Copy:
        if (hasSelection()) {
            // The copy held before goes first, so that two are never held at once.
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setMimeData(SelectionDataOf(store_, caret_).release());
        }
        break;
    case EditCommand::Paste:
        if (const QMimeData* held = QGuiApplication::clipboard()->mimeData();
            held != nullptr && held->hasText()) {
            edits_.insertText(held->text(), Merge::No);
        }
        break;
    case EditCommand::Delete:
        edits_.deleteSelection();
        break;
    case EditCommand::SelectAll:
        setSelection(0, store_.size());
        break;
    case EditCommand::DeleteNext:
        edits_.deleteNext();
        break;
    case EditCommand::DeletePrevious:
        edits_.deletePrevious();
        break;
    case EditCommand::DeleteWordBack:
        edits_.deleteWord(PaneEdits::Direction::Back);
        break;
    case EditCommand::DeleteWordForward:
        edits_.deleteWord(PaneEdits::Direction::Forward);
        break;
    case EditCommand::NewLine:
        edits_.insertText(QStringLiteral("\n"), Merge::Yes);
        break;
    case EditCommand::Type:
        edits_.insertText(typed, Merge::Yes);
        break;
    }
}

EditState OutputPane::editState(bool clipboardHoldsText) const {
    return {hasSelection(), !isEmpty(), isUndoAvailable(), isRedoAvailable(), clipboardHoldsText};
}

void OutputPane::insertPlainText(const QString& text) {
    edits_.insertText(text, Merge::No);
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
    return QRect(Margin + static_cast<int>(x),
                 scroll_.lineTop(line, viewHeight()) + static_cast<int>(row.y()),
                 std::max(1, static_cast<int>(next - x)), static_cast<int>(row.height()));
}

OutputPane::Position OutputPane::positionAt(const QPoint& viewportPoint) const {
    return caret_.positionOf(caret_.offsetOf(scroll_.placeAt(viewportPoint)));
}

void OutputPane::setLineBands(PaneBandFinder finder) {
    bandText_ = finder;
    layout_.setBandFinder(std::move(finder));
    updateScrollRange();
    viewport()->update();
}

void OutputPane::bandChanged(std::size_t line) {
    if (line < store_.lineCount()) {
        layout_.forgetLine(line);
    }
    updateScrollRange();
    viewport()->update();
}

void OutputPane::holdNextLineAtTop() {
    const std::size_t size = store_.size();
    // Only the last two bytes, so that the gap stays where the reply goes on.
    const bool endsOpen = size > 0 && (size < 2 || store_.bytesAt(size - 2, 2) != "\r\n");
    const std::size_t line = endsOpen ? store_.lineCount() : store_.lineCount() - 1;
    setSelection(store_.size(), store_.size());
    held_ = HeldLine{line, store_.size(), std::nullopt};
    keepHeldLine();
}

void OutputPane::keepHeldLine() {
    if (!held_) {
        return;
    }
    if (hasSelection() || caret_.offset() != held_->caret ||
        (held_->top && scroll_.top().line != *held_->top)) {
        held_.reset(); // the user moved: their place holds
        return;
    }
    if (held_->line < store_.lineCount()) {
        const std::size_t start = store_.lineStart(held_->line);
        if (caret_.offset() != start) {
            setSelection(start, start);
            held_->caret = start;
        }
        updateScrollRange();
        scrollTo({held_->line, 0});
    }
    held_->top = scroll_.top().line;
}

void OutputPane::setLinkFinder(PaneLinkFinder finder, const QString& followText) {
    layout_.setLinkFinder(std::move(finder));
    linkFollowText_ = followText;
    viewport()->update();
}

void OutputPane::linksChanged() {
    layout_.forgetAll();
    viewport()->update();
}

void OutputPane::linksChanged(std::size_t first, std::size_t count) {
    layout_.findLinksAgain(first, count);
    viewport()->update();
}

std::optional<PaneLink> OutputPane::linkAt(const QPoint& point) const {
    const auto [line, y] = scroll_.lineAt(point.y());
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

void OutputPane::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(scroll_.lastTop(viewHeight())));
    bar->setPageStep(std::max(1, viewHeight() / std::max(1, fontMetrics().lineSpacing())));
}

void OutputPane::ensureCaretVisible() {
    const Position caret = this->caret();
    const auto line = static_cast<std::size_t>(caret.line);
    const PaneLayout::Line& view = layout_.line(line);
    const QTextLine row = view.layout.lineForTextPosition(caret.column);
    const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
    const int rowBottom = row.isValid() ? static_cast<int>(row.y() + row.height()) : view.height;
    if (const std::optional<PaneScroll::Top> top =
            scroll_.toShow(line, rowTop, rowBottom, viewHeight())) {
        scrollTo(*top);
    }
}

void OutputPane::scrollTo(PaneScroll::Top top) {
    // Setting the scroll bar scrolls to the line's top, as far as its range goes; the rows
    // scrolled above come after.
    verticalScrollBar()->setValue(static_cast<int>(top.line));
    scroll_.scrollTo({static_cast<std::size_t>(verticalScrollBar()->value()), top.shift});
    viewport()->update();
}

void OutputPane::wheelEvent(QWheelEvent* event) {
    // With Ctrl or Shift the scroll bar turns pages, as before.
    if (event->angleDelta().y() == 0 ||
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int notches = scroll_.wheelNotches(event->angleDelta().y());
    scrollTo(scroll_.byRows(-notches * QApplication::wheelScrollLines(), viewHeight()));
    event->accept();
}

// Lines that arrive are put on screen once a frame, however many read events came in meanwhile.
void OutputPane::showArrivedNow() {
    if (refreshTimer_.isActive()) {
        refresh();
    }
}

void OutputPane::refresh() {
    refreshTimer_.stop();
    lastRefresh_.start();
    characters_.announceArrived();
    updateScrollRange();
    if (held_) {
        scroll_.takeFollowing();
        keepHeldLine();
    } else if (scroll_.takeFollowing()) {
        ensureCaretVisible();
    }
    viewport()->update();
}

void OutputPane::paintEvent(QPaintEvent* /*event*/) {
    layout_.trim();
    QPainter painter(viewport());
    const bool selection = hasSelection();
    const std::size_t selectedFrom = caret_.selected().from;
    Position from = caret_.positionOf(selectedFrom);
    // A selection that begins under the " …" of a long line shows the mark selected.
    if (const ShownLine& shown = layout_.line(static_cast<std::size_t>(from.line)).shown;
        shown.markAt >= 0 && selectedFrom - store_.lineStart(static_cast<std::size_t>(from.line)) >
                                 shown.byteAt[static_cast<std::size_t>(shown.markAt)]) {
        from.column = static_cast<int>(shown.markAt);
    }
    const Position to = caret_.positionOf(std::max(caret_.anchor(), caret_.offset()));
    const Position caret = caret_.positionOf(caret_.offset());
    const std::optional<std::size_t> dropOffset = mouse_.dropOffset();
    const Position drop = dropOffset ? caret_.positionOf(*dropOffset) : Position{-1, 0};
    const QColor matchColour = MatchColour(palette());
    const int bottom = viewport()->height();
    const int y = Margin - scroll_.top().shift;
    if (scroll_.top().shift > 0) {
        // The rows scrolled above the view stay out of its margin.
        painter.setClipRect(viewport()->rect().adjusted(0, Margin, 0, 0));
    }
    layout_.walkDown(scroll_.top().line, y, [&](std::size_t line, int top, int /*height*/) {
        if (top >= bottom) {
            return false;
        }
        const PaneLayout::Line& view = layout_.line(line);
        const int at = static_cast<int>(line);
        if (view.band > 0 && bandText_) {
            paintBand(painter, QRect(0, top, viewport()->width(), view.band),
                      bandText_(line).value_or(QString()));
        }
        const QPointF origin(Margin, top);
        // The find's matches in the rows on screen lie under the text as one area, so that the
        // selection (the current match) shows over them.
        if (findHighlight_) {
            const std::vector<ColumnRange> matches =
                MatchColumns(store_, line, view.shown, *findHighlight_,
                             ColumnsBetween(view.layout, -top, bottom - top));
            if (!matches.empty()) {
                painter.fillPath(MatchArea(view.layout, matches).translated(origin), matchColour);
            }
        }
        QList<QTextLayout::FormatRange> selected;
        if (view.link) {
            selected << LinkFormat(view, palette());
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
        // Only the rows on screen: a long line has hundreds below them.
        view.layout.draw(&painter, origin, selected, viewport()->rect());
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

// A band stands apart from the text: the tooltip's colours, a rule above it, its text cut short
// rather than wrapped.
void OutputPane::paintBand(QPainter& painter, const QRect& band, const QString& text) const {
    painter.save();
    painter.fillRect(band.adjusted(0, 1, 0, -1), palette().toolTipBase());
    painter.setPen(palette().mid().color());
    painter.drawLine(band.topLeft(), band.topRight());
    painter.setPen(palette().toolTipText().color());
    const QRect room = band.adjusted(Margin + 2, 0, -Margin, 0);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    painter.restore();
}

void OutputPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (textWidth() != layoutWidth_) {
        layoutWidth_ = textWidth();
        layout_.forgetAll();
        scroll_.forgetRows();
    }
    updateScrollRange();
}

void OutputPane::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        layout_.setFont(font());
        scroll_.forgetRows();
        updateScrollRange();
        viewport()->update();
    }
}

// The scroll bar moved: its value is the top line, shown from its top, or at the bar's bottom the
// end of the text filling the pane. The user scrolled, so the view no longer follows the end.
void OutputPane::scrollContentsBy(int /*dx*/, int /*dy*/) {
    const QScrollBar* bar = verticalScrollBar();
    scroll_.barMoved(static_cast<std::size_t>(bar->value()), bar->value() == bar->maximum());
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
    // A match under the " …" of a long line is selected as its bytes; the mark shows it.
    setSelection(from, to);
    // A match found is the X primary selection, as a selection made with the mouse is.
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection()) {
        clipboard->setMimeData(SelectionDataOf(store_, caret_).release(), QClipboard::Selection);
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
        const std::size_t side = move == Move::Left ? selected.from : selected.to;
        setSelection(side, side);
        caret_.setWantedX(-1);
        return;
    }
    std::size_t caret = caret_.offset();
    if (move == Move::PageUp || move == Move::PageDown) {
        const int rows = std::max(1, viewHeight() / std::max(1, fontMetrics().lineSpacing()) - 1);
        const Move step = move == Move::PageUp ? Move::Up : Move::Down;
        // The view turns a page with the caret, as text edits do.
        scrollTo(scroll_.byRows(move == Move::PageUp ? -rows : rows, viewHeight()));
        for (int i = 0; i < rows; ++i) {
            caret = caret_.moved(caret, step, caret_.wantedX());
        }
    } else {
        caret = caret_.moved(caret, move, caret_.wantedX());
    }
    setSelection(anchor == Anchor::Stays ? caret_.anchor() : caret, caret);
    caret_.setWantedX(keptX);
}

// The one path of every change

void OutputPane::storeChanging(std::size_t from, std::size_t to) {
    couldUndo_ = store_.canUndo();
    characters_.changing(from, to);
}

void OutputPane::storeChanged(const PaneChange& change) {
    if (change.cause == PaneChange::Cause::Set) {
        held_.reset();
    }
    layout_.forget(change);
    characters_.update(change);
    if (change.cause == PaneChange::Cause::Arrived) {
        // A caret the user left at the end stays at the end; arriving lines are put on screen
        // once a frame.
        if (!held_ && !caret_.hasSelection() && caret_.offset() == change.from) {
            caret_.place(store_.size(), store_.size());
        }
        if (!refreshTimer_.isActive()) {
            const qint64 wait = lastRefresh_.isValid() ? FrameMs - lastRefresh_.elapsed() : 0;
            refreshTimer_.start(static_cast<int>(std::clamp<qint64>(wait, 0, FrameMs)), this);
        }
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
    if (key->edit) {
        run(*key->edit, event->text());
    } else {
        moveCaret(key->move, key->select ? Anchor::Stays : Anchor::Moves);
    }
    event->accept();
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
        if (const std::optional<PaneLink> link = linkAt(point)) {
            emit linkActivated(*link);
            return;
        }
    }
    const std::size_t offset = caret_.offsetOf(scroll_.placeAt(point));
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (mouse_.press(point, offset, hasSelection() ? caret_.selected() : ByteRange{0, 0},
                         extend, MouseLimits())) {
    case PaneMouse::Press::SelectLine: {
        const ByteRange line = caret_.lineAt(offset);
        setSelection(line.from, line.to);
        break;
    }
    case PaneMouse::Press::MayDrag:
        break;
    case PaneMouse::Press::PlaceCaret:
        caret_.setWantedX(-1);
        setSelection(extend ? caret_.anchor() : offset, offset);
        break;
    }
}

void OutputPane::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const PaneMouse::Move move =
        mouse_.move(point, (event->buttons() & Qt::LeftButton) != 0, MouseLimits());
    if (move == PaneMouse::Move::StartDrag) {
        startDrag();
        return;
    }
    if (move == PaneMouse::Move::Nothing) {
        return;
    }
    if (point.y() < 0) {
        scrollTo(scroll_.byRows(-1, viewHeight()));
    } else if (point.y() > viewport()->height()) {
        scrollTo(scroll_.byRows(1, viewHeight()));
    }
    const std::size_t offset = caret_.offsetOf(scroll_.placeAt(point));
    if (move == PaneMouse::Move::SelectWords) {
        // After a double click the selection grows by whole words, keeping the first one.
        const ByteRange selection = mouse_.wordSelection(caret_.wordAt(offset));
        setSelection(selection.from, selection.to);
        return;
    }
    setSelection(caret_.anchor(), offset);
}

void OutputPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // The text the user last selected anywhere on the desktop (X11's primary selection),
        // put where the button is let go.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text =
            clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
        if (!text.isEmpty()) {
            const std::size_t at = caret_.offsetOf(scroll_.placeAt(event->position().toPoint()));
            setSelection(at, at);
            edits_.insertText(text, Merge::No);
        }
        return;
    }
    if (mouse_.release()) {
        const std::size_t at = caret_.offsetOf(scroll_.placeAt(event->position().toPoint()));
        setSelection(at, at);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setMimeData(SelectionDataOf(store_, caret_).release(), QClipboard::Selection);
    }
}

void OutputPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const ByteRange word =
            caret_.wordAt(caret_.offsetOf(scroll_.placeAt(event->position().toPoint())));
        setSelection(word.from, word.to);
        mouse_.doubleClicked(event->position().toPoint(), word);
    }
}

void OutputPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (const std::optional<PaneLink> link = linkAt(event->pos())) {
        QAction* follow = menu.addAction(linkFollowText_);
        connect(follow, &QAction::triggered, this, [this, link] { emit linkActivated(*link); });
        menu.addSeparator();
    }
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const EditState state = editState(clipboard != nullptr && clipboard->hasText());
    const auto add = [&](const char* text, QKeySequence::StandardKey key, EditCommand command) {
        QAction* action = menu.addAction(MenuText(text));
        action->setShortcut(QKeySequence(key));
        action->setEnabled(CanDo(command, state));
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
    };
    add("&Undo", QKeySequence::Undo, EditCommand::Undo);
    add("&Redo", QKeySequence::Redo, EditCommand::Redo);
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, EditCommand::Cut);
    add("&Copy", QKeySequence::Copy, EditCommand::Copy);
    add("&Paste", QKeySequence::Paste, EditCommand::Paste);
    add("Delete", QKeySequence::Delete, EditCommand::Delete);
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, EditCommand::SelectAll);
    menu.exec(event->globalPos());
}

void OutputPane::startDrag() {
    mouse_.dragStarted(caret_.selected());
    auto* drag = new QDrag(this);
    drag->setMimeData(SelectionDataOf(store_, caret_).release());
    // Into another widget or program a drag copies, so that nothing leaves the reply by
    // accident; only a drop within the pane moves, and that drop does the moving itself.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    mouse_.dragEnded();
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
    mouse_.setDropOffset(caret_.offsetOf(scroll_.placeAt(event->position().toPoint())));
    viewport()->update();
    event->acceptProposedAction();
}

void OutputPane::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    mouse_.setDropOffset(std::nullopt);
    viewport()->update();
}

void OutputPane::dropEvent(QDropEvent* event) {
    mouse_.setDropOffset(std::nullopt);
    const std::size_t offset = caret_.offsetOf(scroll_.placeAt(event->position().toPoint()));
    if (event->source() != this || !mouse_.dragged()) {
        // Text from elsewhere is written in the encoding of the line it goes into.
        event->acceptProposedAction();
        edits_.insertAt(offset, event->mimeData()->text());
        return;
    }
    if (dropSelectionAt(caret_.positionOf(offset), event->dropAction())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    // The drag's own end must not delete what was moved.
    mouse_.dragEnded();
}

// Within the pane the bytes themselves move or are copied, whatever they show as.
bool OutputPane::dropSelectionAt(Position at, Qt::DropAction action) {
    const std::size_t offset = caret_.offsetOf(at);
    const bool move = action == Qt::MoveAction;
    const std::optional<ByteRange> dropped = edits_.dropSelection(offset, move);
    if (!dropped) {
        setSelection(offset, offset);
        return false;
    }
    if (move) {
        setSelection(dropped->from, dropped->to);
    }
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
            edits_.deleteSelection();
        } else {
            edits_.insertText(event->commitString(), Merge::No);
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
    case Qt::ImCursorRectangle: {
        const PaneLayout::Line& view = layout_.line(static_cast<std::size_t>(caret.line));
        const int column = caret.column + (preedit_.isEmpty() ? 0 : preeditCursor_);
        const QTextLine row = view.layout.lineForTextPosition(column);
        const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
        const int rowHeight = row.isValid() ? static_cast<int>(row.height()) : view.height;
        const int x = row.isValid() ? static_cast<int>(row.cursorToX(column)) : 0;
        const int top = scroll_.lineTop(static_cast<std::size_t>(caret.line), viewHeight());
        return QRect(Margin + x, top + rowTop, 1, rowHeight).translated(viewport()->pos());
    }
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
