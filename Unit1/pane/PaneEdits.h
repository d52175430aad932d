#pragma once

#include "Unit1/pane/PaneCaret.h"
#include "text/Text.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace brenmar {

class PaneLayout;
class PaneStore;

// The edits of the pane's bytes and how they go into its undo steps: typing joins the step
// before it, every other edit is a step of its own, and undo and redo put the caret after the
// bytes the step puts back. Each edit places the caret and the anchor, then splices the store,
// which tells of the change.
class PaneEdits {
  public:
    using ByteRange = PaneCaret::ByteRange;
    // Whether an edit may join the undo step before it, as typing on does.
    enum class Merge { No, Yes };
    // Where the selection's anchor goes after an edit: after its new bytes, or before them.
    enum class AnchorAfter { Inserted, Start };
    enum class Direction { Back, Forward };

    PaneEdits(PaneStore& store, PaneCaret& caret, const PaneLayout& layout);

    // Puts `bytes` in place of `range`; the caret goes after them.
    void replace(ByteRange range, TextView bytes, Merge merge,
                 AnchorAfter anchor = AnchorAfter::Inserted);
    // Puts `text` in place of the selection, in the encoding of the line it goes into; only text
    // typed where nothing is selected joins the step before.
    void insertText(const QString& text, Merge merge);
    // Text from elsewhere dropped at `offset`, in the encoding of the line there; it stays
    // selected.
    void insertAt(std::size_t offset, const QString& text);
    void deleteSelection();
    // The whole text, as one step to undo that copies none of it.
    void clear();
    // The selection, or the character after the caret, or at a line's end its line break.
    void deleteNext();
    // The selection, or the character before the caret (not a whole cluster, so that an accent
    // can be retyped), or at a line's start the line break before it.
    void deletePrevious();
    // Ctrl+Backspace and Ctrl+Delete: the selection, or to the start of the word, or to the start
    // of the next one; at a line's edge, the line break. Each is a step of its own.
    void deleteWord(Direction direction);
    void undo();
    void redo();
    // The selected bytes themselves put at `offset`, whatever they show as: moved, as one step,
    // or copied. Where they went, or none for a move onto the selection itself, which changes
    // nothing.
    std::optional<ByteRange> dropSelection(std::size_t offset, bool move);

  private:
    PaneStore& store_;
    PaneCaret& caret_;
    const PaneLayout& layout_;
};

} // namespace brenmar
