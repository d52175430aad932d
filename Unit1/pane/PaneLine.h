#pragma once

#include "text/Text.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brenmar {

// One line of the pane's Text as the screen shows it, with the bytes under each character.
//
// A UTF-8 line is read as UTF-8, any other as code page 932. A CR or LF inside a line is not
// shown, nor the CR that ends it; 0x00 and the marks a text layout takes as breaks of its own
// (U+2029, U+FDD0, U+FDD1) show as U+FFFD. A line longer than `longest` bytes shows the
// characters wholly within its first `longest` bytes and " …", which stands for the rest.
struct ShownLine {
    QString text;
    // byteAt[i]: where in the line's bytes the character at text position i begins;
    // byteAt[text.size()]: where the line's characters end, before a CR that ends it. Under the
    // " …" of a shortened line lies its hidden rest.
    std::vector<std::uint32_t> byteAt;
    // Where " …" begins in a shortened line, or -1.
    qsizetype markAt = -1;

    // The text position at `offset` in the line's bytes, or the first one after it: a place
    // before a byte that shows as nothing (a CR inside the line) is before the next character.
    qsizetype columnAt(std::size_t offset) const;
    // Where the bytes of the character at text position `column` end; the characters of
    // " …" end where the line's characters do. `bytes` and `utf8` as given to ShowLine.
    std::size_t characterEnd(qsizetype column, TextView bytes, bool utf8) const;
};

ShownLine ShowLine(TextView bytes, bool utf8, std::size_t longest);
// What one pass over a line's bytes tells: whether all are ASCII, and whether any is a CR, an
// LF or 0x00, which the pane does not show as itself.
struct LineBytes {
    bool ascii;
    bool marks;
};
LineBytes LineBytesOf(TextView bytes);
// U+2029, U+FDD0 or U+FDD1 in UTF-8, which a layout takes as a break and the pane shows as U+FFFD.
bool HoldsBreakMark(TextView bytes);

// ShowLine's text alone, without the bytes under each character: a plain line (no CR, LF or
// 0x00, not shortened) straight from its decoding.
QString ShownTextOfLine(TextView bytes, bool utf8, std::size_t longest);

// How many UTF-16 units ShowLine's text has, counted from the bytes alone.
qsizetype ShownLength(TextView bytes, bool utf8, std::size_t longest);

// The characters of `lines` (a run of whole lines joined by CR LF, each shown as UTF-8 where
// `utf8` says and shortened after `longest` bytes) from column `fromColumn` of the first line to
// column `toColumn` of the last, the lines joined by LF.
QString ShownTextOf(TextView lines, const std::vector<bool>& utf8, std::size_t longest,
                    qsizetype fromColumn, qsizetype toColumn);

// Text typed or pasted into a line, in the encoding the line is shown in; every line break
// (CR LF, CR, LF, U+2028, U+2029) becomes CR LF.
Text EncodeForLine(QStringView text, bool utf8);

} // namespace brenmar
