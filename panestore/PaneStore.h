#pragma once

#include "panestore/GapBuffer.h"
#include "panestore/LineBits.h"
#include "panestore/PaneChange.h"
#include "panestore/Partitioning.h"
#include "text/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The output pane's Text (code page 932 or UTF-8 lines separated by CR LF) with an index of its
// lines, so that a view can reach any line without a copy of the text in another form.
//
// A line start is kept at least every LinesPerMark lines; the others are found by scanning at
// most that many lines on from it. With a bit of state a line, a flood of empty lines costs well
// under a byte a line on top of the text.
//
// Each line remembers whether it is shown as UTF-8: set from its bytes when the line arrives.
// A line an edit makes is shown as UTF-8 when its bytes are well-formed UTF-8 and its non-ASCII
// part came from a line shown so (pure ASCII keeps the state of the line the edit began in), so
// that an edited line keeps the encoding it was shown in and a joined line reads as its parts
// did. Undo and redo give back every line's state with its bytes.
class PaneStore {
  public:
    static constexpr std::size_t LinesPerMark = 32;

    PaneStore();

    // The whole text as one piece: closes the gap, so its first call after an edit costs the
    // distance to the end; line() closes it over the line only.
    TextView bytes() const { return bytes_.all(); }
    // The bytes [from, from + length) as one piece: closes the gap over them only.
    TextView bytesAt(std::size_t from, std::size_t length) const {
        return bytes_.view(from, length);
    }
    std::size_t size() const { return bytes_.size(); }
    std::size_t lineCount() const { return lineCount_; }
    std::size_t lineStart(std::size_t line) const;
    // Where the line's bytes end: at the CR LF after it, or at the end of the text.
    std::size_t lineEnd(std::size_t line) const;
    // The line's bytes, without the CR LF that ends it.
    TextView line(std::size_t line) const;
    // The line holding `offset`; an offset on a CR LF belongs to the line the CR LF ends.
    std::size_t lineOf(std::size_t offset) const;
    // The last line whose bytes a change up to `to` touches.
    std::size_t lastLineOf(std::size_t to) const;
    bool shownAsUtf8(std::size_t line) const { return lineFlags_[line]; }

    // Tells `listener` (or nobody) of every change from now on.
    void setListener(PaneChangeListener* listener) { listener_ = listener; }

    // Replaces everything by `text` up to its first 0x00; nothing is left to undo or redo.
    void setText(TextView text);
    // Adds the lines of one read event by the pane's text model. The edits before them stay
    // undoable and redoable, and typing goes on in the same step, since arriving lines only ever
    // add bytes after them.
    void appendLines(const std::vector<Text>& lines);

    // Replaces the bytes [from, to) by `bytes`. The lines the change makes take the state of the
    // line it begins in. A mergeable change joins the undo step before it when it continues it
    // (typing on, or deleting on backwards or forwards).
    void splice(std::size_t from, std::size_t to, TextView bytes, bool mergeable = false);
    // Empties the text as one undo step that keeps the old bytes and their index as they are,
    // without a copy, whatever their size; lines that arrive after it stay after them when it
    // is undone.
    void clear();

    // The bytes a change replaces, [from, from + removed), and how many it puts in their place.
    struct Change {
        std::size_t from;
        std::size_t removed;
        std::size_t inserted;
    };

    bool canUndo() const { return !undo_.empty(); }
    // How many steps can be undone: a change that leaves it as it was joined the last step.
    std::size_t undoSteps() const { return undo_.size(); }
    // What the next undo or redo will change; only while it can be done.
    Change nextUndo() const { return ChangeOf(undo_.back()); }
    Change nextRedo() const { return ChangeOf(redo_.back()); }
    // Takes back the last undo step exactly; returns the offset just after the bytes it put back.
    std::size_t undo();
    bool canRedo() const { return !redo_.empty(); }
    // Makes again the change the last undo took back; any new change ends what can be redone.
    std::size_t redo();

    // What is wrong with the index, or nothing; a check for tests after every operation.
    std::string fault() const;

  private:
    // The text with its index, as a clear keeps it for undo.
    struct Contents {
        GapBuffer bytes;
        std::size_t lineCount = 1;
        Partitioning<std::size_t> marks;
        Partitioning<std::uint32_t> markLines;
        LineBits lineFlags{1, false};
    };
    // A line's state as a step found it: where the line starts, from the step's `from`, and its
    // length, so that a line that arriving bytes have grown since is read afresh.
    struct LineState {
        std::ptrdiff_t start;
        std::size_t length;
        bool utf8;
    };
    using LineStates = std::vector<LineState>;
    struct UndoStep {
        std::size_t from;
        Text removed;
        Text inserted;
        // The states of the lines that `removed` touched, before the step.
        LineStates removedStates;
        bool mergeable;
        // A step of a clear, over the whole text before the lines that arrived after it: the
        // text it puts back in front of them, or how many bytes in front it takes away again.
        std::unique_ptr<Contents> restores = nullptr;
        std::size_t detaches = 0;
    };

    // Taking a step back removes what it inserted and puts back what it removed.
    static Change ChangeOf(const UndoStep& step) {
        if (step.restores) {
            return {0, 0, step.restores->bytes.size()};
        }
        if (step.detaches > 0) {
            return {0, step.detaches, 0};
        }
        return {step.from, step.inserted.size(), step.removed.size()};
    }

    enum class Origin { Arriving, Edited };
    // Returns the change with its lines; the caller names its cause.
    PaneChange replace(std::size_t from, std::size_t to, TextView bytes, const LineStates* restored,
                       Origin origin);
    void changing(std::size_t from, std::size_t to);
    void changed(PaneChange change, PaneChange::Cause cause);
    // The states of the lines from the one holding `from` to the last one `to` touches, their
    // starts counted from `from`.
    LineStates statesOf(std::size_t from, std::size_t to) const;
    // The last mark at or before `line`.
    std::size_t markOfLine(std::size_t line) const;
    bool tryMerge(std::size_t from, std::size_t to, TextView bytes);
    // Makes the last step of `steps` and records the step that takes it back on `inverses`.
    std::size_t applyLast(std::vector<UndoStep>& steps, std::vector<UndoStep>& inverses,
                          PaneChange::Cause cause);
    // The index of an empty text: one line, no long line's break known.
    void startEmptyIndex();
    // The whole text and its index leave for the returned contents; the store is empty.
    std::unique_ptr<Contents> detachAll();
    // Makes a step of a clear, recording its inverse; returns where the bytes in front end.
    std::size_t applyWhole(UndoStep step, std::vector<UndoStep>& inverses, PaneChange::Cause cause);

    // The first line break at or after the line start `start`, or TextView::npos. The one after
    // the last long line scanned is remembered until the bytes change: a view asks for a long
    // line's end many times a key, and each scan would read all of it.
    std::size_t lineBreakAfter(std::size_t start) const;

    GapBuffer bytes_;
    struct KnownLineBreak {
        std::size_t start;
        std::size_t lineBreak;
    };
    mutable std::optional<KnownLineBreak> knownLineBreak_;
    std::size_t lineCount_ = 1;
    // marks_[i]: where line markLines_[i] starts; line 0 has a mark, and no line is more than
    // LinesPerMark lines after the last mark, so that changing the number of lines moves the
    // marks after it without looking for their lines again.
    // Both move after an edit as one pending shift, so an edit costs the same wherever it is.
    Partitioning<std::size_t> marks_;
    Partitioning<std::uint32_t> markLines_;
    // Whether each line is shown as UTF-8: a bit a line.
    LineBits lineFlags_;
    std::vector<UndoStep> undo_;
    std::vector<UndoStep> redo_;
    PaneChangeListener* listener_ = nullptr;
};

// Where the next CR LF at or after `from` begins, or TextView::npos.
std::size_t FindLineBreak(TextView bytes, std::size_t from);

} // namespace brenmar
