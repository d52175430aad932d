#pragma once

#include "Unit1/pane/PanePosition.h"
#include "panestore/PaneChange.h"
#include "panestore/Partitioning.h"
#include "text/Text.h"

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
    using PositionOf = std::function<PanePosition(std::size_t offset)>;

    // `pane` is what the announcements name; `positionOf` gives the place of a byte offset.
    PaneCharacterIndex(QObject* pane, const PaneStore& store, PositionOf positionOf);

    int count() const;
    int offsetOf(PanePosition position) const;
    PanePosition positionAt(int offset) const;
    QString text(int fromOffset, int toOffset) const;

    // Before the store replaces bytes [from, to): what they show as, while assistive technology
    // listens.
    void changing(std::size_t from, std::size_t to);
    // After the change: the lines it touched counted again, the ones after it moved.
    void update(const PaneChange& change);
    // Tells assistive technology which characters the change took out and put in; what
    // arriving lines add is told later, by announceArrived, in one event for all of it.
    void announce(const PaneChange& change);
    // Tells assistive technology of the characters lines have added at the end since it was
    // last told, in one insert event.
    void announceArrived();

  private:
    void announceArrived(int upTo);
    void tellRemoved();
    void tellInserted(int from, int to);
    void appendText(QString& text, int fromOffset, int toOffset) const;
    const Partitioning<int>& starts() const;
    int lengthOf(TextView bytes, std::size_t line) const;
    int characterOffsetOf(std::size_t byteOffset) const;

    QObject* pane_;
    const PaneStore& store_;
    PositionOf positionOf_;
    // Where each line begins in the characters, and one past the end.
    mutable Partitioning<int> starts_;
    // The characters the change under way replaces: where they start (-1 when no assistive
    // technology listens), how many they are, and what they were, unless too many for one
    // event.
    int removedAt_ = -1;
    int removedLength_ = 0;
    QString removed_;
    // Where the characters arriving lines have added, and no event has told yet, begin (-1:
    // none); they run to the end, as only arriving lines and insertions at the end come
    // between.
    int arrivedAt_ = -1;
    // The characters of the last insert event for arriving lines or a large insertion, kept for
    // the next.
    QString toldText_;
};

} // namespace brenmar
