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

// Where each reply in the pane began, for Alt+Up, Alt+Down and Ctrl+J, and the header the pane
// draws there as a band: who answered, to what, when, how much and how long. The marks follow
// the pane's contentChanged (the store's change, whatever made it): edits, undo and redo move
// them with their lines, new text (Clear) forgets them, and arriving lines only add to the end,
// where a mark may wait for a reply's first line. An undo gives back the marks the edit it takes
// back moved or removed (a join of a reply's first line with the one above, a deleted first
// line), as the store gives back the bytes.
class ReplyMarks : public QObject {
  public:
    explicit ReplyMarks(OutputPane& pane, QObject* parent = nullptr);

    // A reply begins at the line the next appended line becomes, under `header`.
    void markNextReply(const ReplyHeader& header);
    // The newest reply ended `how`: its header says how much came and how long it took, and
    // what the header now says is returned. None when no reply is under way.
    std::optional<QString> newestEnded(ReplyEnd how);
    const ReplyStarts& starts() const { return starts_; }
    // Clear: no reply is left in the pane.
    void forget();
    // The header's text on the line a reply begins at.
    std::optional<QString> bandAt(std::size_t line) const;

  private:
    // What an edit did to the marks, by the offsets of their lines' starts: those it took away
    // (before the edit) and those it put on another line (after it).
    struct MarksMoved {
        std::vector<std::size_t> lost;
        std::vector<std::size_t> moved;
    };

    void paneChanged(const PaneChange& change);
    std::vector<std::size_t> markOffsets() const;

    OutputPane& pane_;
    ReplyStarts starts_;
    std::map<std::size_t, ReplyHeader> headers_;
    // The newest reply's line while it arrives, and since when.
    std::optional<std::size_t> arriving_;
    QElapsedTimer since_;
    // The offsets of the marks' lines as the last change left them.
    std::vector<std::size_t> offsets_;
    // One entry an edit or redo, taken by the undo that takes it back.
    std::vector<MarksMoved> undoMarks_;
};

} // namespace brenmar
