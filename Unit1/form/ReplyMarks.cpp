#include "Unit1/form/ReplyMarks.h"

#include "Unit1/pane/OutputPane.h"

namespace brenmar {

ReplyMarks::ReplyMarks(OutputPane& pane, QObject* parent) : QObject(parent), pane_(pane) {
    connect(&pane_, &OutputPane::contentChanged, this,
            [this](const PaneChange& change) { paneChanged(change); });
}

void ReplyMarks::markNextReply() {
    starts_.mark(LineOfNextAppend(pane_.store().bytes(), pane_.store().lineCount()));
}

void ReplyMarks::paneChanged(const PaneChange& change) {
    if (change.cause == PaneChange::Cause::Set) {
        starts_.clear();
    } else if (change.cause != PaneChange::Cause::Arrived) {
        starts_.splice(change.firstLine, change.linesRemoved, change.linesInserted);
    }
}

} // namespace brenmar
