#pragma once

#include "Unit1/pane/PanePosition.h"
#include "panestore/PaneChange.h"
#include "panestore/Partitioning.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QObject;

namespace brenmar {

class PaneStore;

// Character offsets over the pane's whole shown text, lines joined by one character, as
// assistive technology counts them, and the announcements of each change in those offsets.
// Counted only when asked for; arriving lines extend the count, an edit counts again only the
// lines it touched.
class PaneCharacterIndex {
  public:
    using ShownLineOf = std::function<QString(std::size_t line)>;
    using PositionOf = std::function<PanePosition(std::size_t offset)>;

    // `pane` is what the announcements name; the functions give a line as shown and the place
    // of a byte offset.
    PaneCharacterIndex(QObject* pane, const PaneStore& store, ShownLineOf shownLine,
                       PositionOf positionOf);

    int count() const;
    int offsetOf(PanePosition position) const;
    PanePosition positionAt(int offset) const;
    QString text(int fromOffset, int toOffset) const;

    // Before the store replaces bytes [from, to): what they show as, while assistive technology
    // listens.
    void changing(std::size_t from, std::size_t to);
    // After the change: the lines it touched counted again, the ones after it moved.
    void update(const PaneChange& change);
    // Tells assistive technology which characters the change took out and put in.
    void announce(const PaneChange& change);

  private:
    const Partitioning<int>& starts() const;
    int lengthOf(std::size_t line) const;

    QObject* pane_;
    const PaneStore& store_;
    ShownLineOf shownLine_;
    PositionOf positionOf_;
    // Where each line begins in the characters, and one past the end.
    mutable Partitioning<int> starts_;
    // The characters the change under way replaces: where they start (-1 when no assistive
    // technology listens) and what they were.
    int removedAt_ = -1;
    QString removed_;
};

} // namespace brenmar
