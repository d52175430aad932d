#pragma once

#include "panestore/PaneChange.h"
#include "panestore/PaneStore.h"
#include "whois/ReplyHeader.h"
#include "whois/ReplyStarts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace brenmar {

class OutputPane;

// The line the pane's next arriving bytes begin, read from the store's last two bytes only, so
// that asking never closes the store's gap over the whole text.
std::size_t LineOfNextAppend(const PaneStore& store);

// Where each reply in the pane began, for Alt+Up, Alt+Down and Ctrl+J, and the header the pane
// draws there as a band: who answered, to what, when, how much and how long. The marks follow
// the pane's contentChanged (the store's change, whatever made it): edits, undo and redo move
// them with their lines, new text forgets them, Clear until it is undone, and arriving lines
// only add to the end, where a mark may wait for a reply's first line. An undo gives back the
// marks, each with its header, that the edits of the step it takes back moved or removed (a join
// of a reply's first line with the one above, a deleted first line), as the store gives back the
// bytes, also where the store made several edits one step (typing on, deleting on).
class ReplyMarks : public QObject {
  public:
    explicit ReplyMarks(OutputPane& pane, QObject* parent = nullptr);

    // A reply begins at the line the next appended line becomes, under `header`.
    void markNextReply(const ReplyHeader& header);
    // The newest reply ended `how`: its header says how much came and how long it took, and
    // what the header now says is returned. None when no reply is under way.
    std::optional<QString> newestEnded(ReplyEnd how);
    // The newest reply, still arriving, comes from `server`, at no address the socket knows.
    void newestFrom(const std::string& server);
    const ReplyStarts& starts() const { return starts_; }
    // Clear, before it empties the pane: no reply is left in it, but undoing the clear gives
    // the marks and their headers back with the text, and redoing it takes them away again.
    void clearing();
    // The header's text on the line a reply begins at.
    std::optional<QString> bandAt(std::size_t line) const;

  private:
    // A reply's start: which one it is, whatever line edits move it to, and its header.
    struct Mark {
        std::uint64_t id;
        ReplyHeader header;
    };
    using Marks = std::map<std::size_t, Mark>;
    // The marks of the text a clear took away, and its size.
    struct Cleared {
        Marks marks;
        std::size_t bytes = 0;
    };
    // A mark an edit took from its line, where that line started before the undo step the edit
    // belongs to, and its header then.
    struct Displaced {
        std::uint64_t id;
        std::size_t offset;
        ReplyHeader header;
    };

    void forget();
    void paneChanged(const PaneChange& change);
    // The starts and the offsets of their lines, from the marks as they now stand.
    void marksMoved();
    Marks::iterator findMark(std::uint64_t id);
    // The marks an edit or a redo took from their lines, kept with its undo step; `joined` when
    // the store made the edit part of its last step.
    void recordDisplaced(const PaneChange& change, bool joined, std::vector<Displaced> candidates);
    // An undo puts the marks its step took back on their lines.
    void restoreDisplaced();
    // The clear's text is put back in front (`linesInFront` lines, the last one joined with
    // the first line behind it) or taken away again; true when `change` is that.
    bool clearUndone(const PaneChange& change);
    bool clearRedone(const PaneChange& change);

    OutputPane& pane_;
    Marks marks_;
    ReplyStarts starts_;
    std::uint64_t nextId_ = 0;
    // The newest reply's mark while it arrives, and since when.
    std::optional<std::uint64_t> arriving_;
    std::optional<Cleared> cleared_;
    // The size of the text an undone clear put back, while it can be redone.
    std::optional<std::size_t> restored_;
    QElapsedTimer since_;
    // The offsets of the marks' lines as the last change left them, in the order of marks_.
    std::vector<std::size_t> offsets_;
    // One entry for each step the store can undo, in its order.
    std::vector<std::vector<Displaced>> undoMarks_;
    // The store's last undo step as the last change left it: where an edit that joins it
    // finds the text before the step.
    std::optional<PaneStore::Change> lastStep_;
    // Where each mark's line started before the store's last step, while edits may still join
    // it: a mark on a line whose bytes the step deletes stays on it until a join takes it, by
    // then at offsets the step has moved.
    std::vector<std::pair<std::uint64_t, std::size_t>> stepStart_;
};

} // namespace brenmar
