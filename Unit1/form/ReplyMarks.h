#pragma once

#include "panestore/PaneChange.h"
#include "whois/ReplyStarts.h"

#include <QObject>

namespace brenmar {

class OutputPane;

// Where each reply in the pane began, for Alt+Up, Alt+Down and Ctrl+J. The marks follow the
// pane's contentChanged (the store's change, whatever made it): edits, undo and redo move them
// with their lines, new text (Clear) forgets them, and arriving lines only add to the end, where
// a mark may wait for a reply's first line.
class ReplyMarks : public QObject {
  public:
    explicit ReplyMarks(OutputPane& pane, QObject* parent = nullptr);

    // A reply begins at the line the next appended line becomes.
    void markNextReply();
    const ReplyStarts& starts() const { return starts_; }

  private:
    void paneChanged(const PaneChange& change);

    OutputPane& pane_;
    ReplyStarts starts_;
};

} // namespace brenmar
