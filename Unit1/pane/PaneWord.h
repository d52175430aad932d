#pragma once

#include <QStringView>

#include <optional>

namespace brenmar {

// The characters [from, to) of a line's shown text.
struct ColumnRange {
    qsizetype from = 0;
    qsizetype to = 0;

    bool operator==(const ColumnRange&) const = default;
};

// What a double-click at `column` takes as one word when it lands on a name a reply gives: a
// whole host name ("nsa.dns.jp"), e-mail address, IPv4 or IPv6 address, or handle
// ("XXXX-ARIN"), the ASCII run of letters, digits and ". - _ @ : +" around the character at
// `column` (or, at a name's end, the one before it), without the punctuation at either end
// ("Server:" gives "Server"). Nothing when no such character is there: the caller falls back
// to the words of the line's language.
std::optional<ColumnRange> NameAt(QStringView text, qsizetype column);

} // namespace brenmar
