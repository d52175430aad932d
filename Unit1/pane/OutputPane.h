#pragma once

#include "Unit1/pane/EditCommand.h"
#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneCharacterIndex.h"
#include "Unit1/pane/PaneEdits.h"
#include "Unit1/pane/PaneKeys.h"
#include "Unit1/pane/PaneLayout.h"
#include "Unit1/pane/PaneMouse.h"
#include "Unit1/pane/PanePosition.h"
#include "Unit1/pane/PaneScroll.h"
#include "find/FindNeedle.h"
#include "panestore/PaneStore.h"
#include "text/Text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QTextLayout>

#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace brenmar {

// The output pane: a multi-line edit control over one Text (code page 932 bytes, lines separated
// by CR LF). Lines are appended by the pane's text model; reading the Text back gives exactly the
// bytes appended, and an edit replaces only the bytes of the characters it removes.
//
// The pane keeps the Text as bytes with an index of its lines and lays out only the lines on
// screen, so a reply of any size costs about its own bytes and is on screen as fast as it
// arrives. Each line is shown as UTF-8 when its bytes are well-formed UTF-8 with at least one
// multi-byte sequence, and as code page 932 otherwise; text typed into a line is written in the
// encoding it is shown in. A CR at a line's end is not shown but is kept. A line longer than
// LongestShownLine bytes shows only the characters of its first LongestShownLine bytes,
// followed by " …", which stands for the rest it keeps. Long lines wrap, there is a vertical
// scroll bar only, which counts lines; the wheel and the caret scroll by rows, so that a line
// taller than the pane is read through. Tab moves the focus.
class OutputPane : public QAbstractScrollArea, private PaneChangeListener {
    Q_OBJECT
  public:
    static constexpr std::size_t LongestShownLine = PaneLayout::LongestShownLine;
    using Position = PanePosition;

    explicit OutputPane(QWidget* parent = nullptr);

    // The whole content, byte for byte as it is saved.
    Text text() const;
    TextView bytes() const { return store_.bytes(); }
    // The bytes with their lines, for reading them (the find); every change is told by
    // contentChanged.
    const PaneStore& store() const { return store_; }
    // Replaces the content, taken up to its first 0x00; the caret goes to the start.
    void setText(const Text& text);
    // All lines of one read event by the pane's text model. A caret at the end with nothing
    // selected stays at the end, and the view follows it when it showed the end; otherwise
    // caret, selection and view stay where the user has them. What the user did before stays
    // undoable.
    void appendLines(const std::vector<Text>& lines);
    // Arriving lines go on screen once a frame; when no more will come, what waits for the
    // next frame goes on screen now.
    void showArrivedNow();

    int lineCount() const { return static_cast<int>(store_.lineCount()); }
    // The line as the screen shows it.
    QString shownLine(int line) const;
    bool isEmpty() const { return store_.size() == 0; }
    bool isUndoAvailable() const { return store_.canUndo(); }
    bool isRedoAvailable() const { return store_.canRedo(); }

    Position caret() const { return caret_.positionOf(caret_.offset()); }
    Position anchor() const { return caret_.positionOf(caret_.anchor()); }
    // Selects from `anchor` to `caret`; equal places put the caret there.
    void select(Position anchor, Position caret);
    bool hasSelection() const { return caret_.hasSelection(); }
    // The selected characters as shown, lines joined by LF.
    QString selectedText() const;
    // The selected bytes, [from, to); from == to is the caret with nothing selected.
    PaneCaret::ByteRange selectedBytes() const { return caret_.selected(); }
    // Selects the bytes of a find's match [from, to), the caret at its end, and brings the
    // caret's row into view; a match in the hidden rest of a long line is selected as its bytes,
    // which the line's " …" shows. It becomes the X primary selection, and assistive technology
    // hears of it as a change of the selection.
    void selectMatch(std::size_t from, std::size_t to);
    // Highlights every match of `needle` the pane shows; none with nothing.
    void setFindHighlight(std::optional<FindNeedle> needle);
    // Puts the selected bytes at `at`, as a drag within the pane does: moved, as one step to
    // undo, or copied; the bytes themselves, whatever they show as. False for a move onto the
    // selection itself, which only puts the caret there.
    bool dropSelectionAt(Position at, Qt::DropAction action);

    // Character offsets over the whole shown text, for assistive technology.
    const PaneCharacterIndex& characterIndex() const { return characters_; }
    QRect characterRect(Position position) const;
    Position positionAt(const QPoint& viewportPoint) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Lines show their links, found by `finder` in each shown line's bytes; the context menu
    // over a link follows it by the item `followText`.
    void setLinkFinder(PaneLinkFinder finder, const QString& followText);
    // The finder's links may have changed: lines are read for them again.
    void linksChanged();
    // ... on the `count` lines from line `first` on only.
    void linksChanged(std::size_t first, std::size_t count);
    // The link under a point of the view, if any.
    std::optional<PaneLink> linkAt(const QPoint& viewportPoint) const;

    // Bands above lines, not part of the bytes, found by `finder`: a reply's header.
    void setLineBands(PaneBandFinder finder);
    // The band of `line` came, went or says something new.
    void bandChanged(std::size_t line);
    // The next reply begins at the line the next appended line becomes: the caret goes there,
    // the view puts that line at its top and keeps it there while the reply arrives, so that
    // the user reads it from its start. Once the user moves the caret or the view, the user's
    // place holds as ever.
    void holdNextLineAtTop();

    // Runs an edit command, whether a key, the context menu or the window's edit actions ask
    // for it; `typed` is the text of EditCommand::Type.
    void run(EditCommand command, const QString& typed = {});
    // Empties the pane as one step to undo: Ctrl+Z gives every byte back, without a copy of
    // them being made.
    void clearUndoably();
    // What the edit commands' enabled rules read of the pane.
    EditState editState(bool clipboardHoldsText) const;
    // Puts `text` in place of the selection, in the caret line's encoding.
    void insertPlainText(const QString& text);

  signals:
    void textChanged();
    void selectionChanged();
    void undoAvailable(bool available);
    void lineCountChanged(int lines);
    // Every change of the bytes, whatever made it, after the pane has followed it.
    void contentChanged(const brenmar::PaneChange& change);
    // Ctrl+click on a link, or the context menu's item on it: the user follows it.
    void linkActivated(const brenmar::PaneLink& link);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    using ByteRange = PaneCaret::ByteRange;
    using Move = PaneCaret::Move;
    using Merge = PaneEdits::Merge;
    // Whether the anchor goes with the caret, or stays and the selection grows.
    enum class Anchor { Moves, Stays };

    // Showing
    int textWidth() const;
    int viewHeight() const;
    void ensureCaretVisible();
    void scrollTo(PaneLayout::Top top);
    void updateScrollRange();
    void refresh();
    void restartBlink();
    // Keeps the held line at the view's top while the user has not moved; lets go once they have.
    void keepHeldLine();
    void paintBand(QPainter& painter, const QRect& band, const QString& text) const;

    // Caret and editing
    void setSelection(std::size_t anchor, std::size_t caret);
    void moveCaret(Move move, Anchor anchor);

    // The one path of every change: the store tells of each, whatever made it; the layouts and
    // the character index follow it, the signals and assistive technology are told.
    void storeChanging(std::size_t from, std::size_t to) override;
    void storeChanged(const PaneChange& change) override;

    // Mouse, menu, drag and drop
    void startDrag();

    PaneStore store_;
    PaneLayout layout_;
    PaneCaret caret_;
    PaneScroll scroll_;
    PaneEdits edits_;
    PaneCharacterIndex characters_;
    bool couldUndo_ = false;
    int layoutWidth_ = -1;

    QString preedit_;
    int preeditCursor_ = 0;

    QBasicTimer blink_;
    bool caretShown_ = false;
    QBasicTimer refreshTimer_;
    QElapsedTimer lastRefresh_;
    PaneMouse mouse_;
    QString linkFollowText_;
    // The line a new reply began at, kept at the view's top, with where the hold left the caret
    // and the view; none once the user moved.
    struct HeldLine {
        std::size_t line = 0;
        std::size_t caret = 0;
        std::optional<std::size_t> top;
    };
    std::optional<HeldLine> held_;
    PaneBandFinder bandText_;
    // What the find bar looks for, highlighted wherever it is shown.
    std::optional<FindNeedle> findHighlight_;
};

} // namespace brenmar
