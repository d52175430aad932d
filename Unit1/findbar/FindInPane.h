#pragma once

#include "Unit1/findbar/FindBar.h"
#include "Unit1/pane/PaneCaret.h"
#include "find/FindNeedle.h"
#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "panestore/PaneChange.h"

#include <QBasicTimer>
#include <QObject>

#include <memory>
#include <optional>

namespace brenmar {

class OutputPane;

// Find in the output pane: what the find bar asks for, searched in the pane's bytes. A match
// becomes the pane's selection; every match the pane shows is highlighted; the count goes on in
// slices between the events of the loop and follows lines as they arrive. Nothing here changes
// the pane's bytes.
class FindInPane : public QObject {
    Q_OBJECT
  public:
    FindInPane(OutputPane& pane, FindBar& bar, QObject* parent = nullptr);

    // Ctrl+F: opens the bar with the pane's selection, if any, as the text to find.
    void open();
    // F3 and Shift+F3: the next or previous match; with nothing to find yet, the bar opens.
    void next();
    void previous();

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    // The text or the case rule changed: the match from the selection's start, a new count.
    void restart();
    // Where the find goes on from: the current match while it is still the selection, else the
    // selection or the caret.
    PaneCaret::ByteRange at() const;
    // Selects the match, or says there is none; `wrap` is what a match that went round the end
    // of the text did.
    void show(const std::optional<PaneMatch>& match, FindBar::Wrap wrap);
    void showCount();
    WalkPoints walkPoints() const;
    std::size_t typingFrom();
    void paneChanged(const PaneChange& change);
    void closed();

    OutputPane& pane_;
    FindBar& bar_;
    std::optional<FindNeedle> needle_;
    std::unique_ptr<MatchCount> count_;
    // Counts a slice each time the loop is idle.
    QBasicTimer counting_;
    // Lines arrived within the last ArrivalQuietMs: more may come, so the count says 以上.
    static constexpr int ArrivalQuietMs = 1000;
    QBasicTimer arriving_;
    // The match last selected, and the selection that showed it (" …" for a match in the
    // hidden rest of a long line).
    std::optional<PaneMatch> current_;
    PaneCaret::ByteRange selectedAs_{0, 0};
    // The selection Ctrl+F took as the text to find, when its text does not give back its
    // bytes: the box's text, the bytes and how their line is shown.
    struct SelectionText {
        QString shown;
        Text bytes;
        DisplayEncoding encoding;
    };
    std::optional<SelectionText> selection_;
    // Where typing in the box searches from: the caret as the user left it, or the match F3
    // went to.
    std::size_t typedFrom_ = 0;
    bool notFound_ = false;
};

} // namespace brenmar
