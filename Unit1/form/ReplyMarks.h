#pragma once

#include "panestore/PaneChange.h"
#include "whois/ReplyHeader.h"
#include "whois/ReplyStarts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstddef>
#include <map>
#include <optional>

#include <vector>

namespace brenmar {

class OutputPane;
class PaneStore;

// The line the pane's next arriving bytes begin, read from the store's last two bytes only, so
// that asking never closes the store's gap over the whole text.
std::size_t LineOfNextAppend(const PaneStore& store);

// Where each reply in the pane began, for Alt+Up, Alt+Down and Ctrl+J, and the header the pane
// draws there as a band: who answered, to what, when, how much and how long. The marks follow
// the pane's contentChanged (the store's change, whatever made it): edits, undo and redo move
// them with their lines, new text forgets them, Clear until it is undone, and arriving lines
// only add to the end, where a mark may wait for a reply's first line. An undo gives back the
// marks the edit it takes back moved or removed (a join of a reply's first line with the one
// above, a deleted first line), as the store gives back the bytes.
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
    // The marks of the text a clear took away, and its size.
    struct Cleared {
        ReplyStarts starts;
        std::map<std::size_t, ReplyHeader> headers;
        std::size_t bytes = 0;
    };

    // What an edit did to the marks, by the offsets of their lines' starts: those it took away
    // (before the edit) and those it put on another line (after it).
    struct MarksMoved {
        std::vector<std::size_t> lost;
        std::vector<std::size_t> moved;
    };

    void forget();
    void paneChanged(const PaneChange& change);
    std::vector<std::size_t> markOffsets() const;
    // The clear's text is put back in front (`linesInFront` lines, the last one joined with
    // the first line behind it) or taken away again; true when `change` is that.
    bool clearUndone(const PaneChange& change);
    bool clearRedone(const PaneChange& change);

    OutputPane& pane_;
    ReplyStarts starts_;
    std::map<std::size_t, ReplyHeader> headers_;
    // The newest reply's line while it arrives, and since when.
    std::optional<std::size_t> arriving_;
    std::optional<Cleared> cleared_;
    // The size of the text an undone clear put back, while it can be redone.
    std::optional<std::size_t> restored_;
    QElapsedTimer since_;
    // The offsets of the marks' lines as the last change left them.
    std::vector<std::size_t> offsets_;
    // One entry an edit or redo, taken by the undo that takes it back.
    std::vector<MarksMoved> undoMarks_;
};

} // namespace brenmar
