#pragma once

#include "panestore/PaneChange.h"
#include "whois/ReplyStarts.h"

#include <QObject>

#include <vector>

namespace brenmar {

class OutputPane;

// Where each reply in the pane began, for Alt+Up, Alt+Down and Ctrl+J. The marks follow the
// pane's contentChanged (the store's change, whatever made it): edits, undo and redo move them
// with their lines, new text (Clear) forgets them, and arriving lines only add to the end, where
// a mark may wait for a reply's first line. An undo gives back the marks the edit it takes back
// moved or removed (a join of a reply's first line with the one above, a deleted first line),
// as the store gives back the bytes.
class ReplyMarks : public QObject {
  public:
    explicit ReplyMarks(OutputPane& pane, QObject* parent = nullptr);

    // A reply begins at the line the next appended line becomes.
    void markNextReply();
    const ReplyStarts& starts() const { return starts_; }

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
    // The offsets of the marks' lines as the last change left them.
    std::vector<std::size_t> offsets_;
    // One entry an edit or redo, taken by the undo that takes it back.
    std::vector<MarksMoved> undoMarks_;
};

} // namespace brenmar
