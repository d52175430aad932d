#include "Unit1/pane/PaneLine.h"

#include "panestore/DisplayEncoding.h"
#include "panestore/PaneStore.h"
#include "platform/Cp932.h"

#include <algorithm>

namespace brenmar {
namespace {

constexpr QStringView CutMark = u" \u2026";

class LineBuilder {
  public:
    explicit LineBuilder(ShownLine& line) : line_(line) {}

    // One character of the line, whose bytes begin at `start`.
    void add(char32_t character, std::size_t start) {
        if (character == U'\r' || character == U'\n') {
            return;
        }
        if (character == 0 || character == 0x2029 || character == 0xFDD0 || character == 0xFDD1) {
            character = QChar::ReplacementCharacter;
        }
        const auto at = static_cast<std::uint32_t>(start);
        if (QChar::requiresSurrogates(character)) {
            line_.text.append(QChar(QChar::highSurrogate(character)));
            line_.text.append(QChar(QChar::lowSurrogate(character)));
            line_.byteAt.push_back(at);
        } else {
            line_.text.append(QChar(static_cast<char16_t>(character)));
        }
        line_.byteAt.push_back(at);
    }

  private:
    ShownLine& line_;
};

// The characters of the well-formed UTF-8 `bytes` that end at or before `end`.
std::size_t AddUtf8(LineBuilder& builder, TextView bytes, std::size_t end) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // A well-formed line has no byte that leads nothing; such a byte would count alone.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(lead), 1);
        if (at + length > end) {
            break;
        }
        char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i) {
            character = character << 6 | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        }
        builder.add(character, at);
        at += length;
    }
    return at;
}

std::size_t AddCp932(LineBuilder& builder, TextView bytes, std::size_t end) {
    // One UTF-16 unit for each character, in order.
    const QString decoded = Cp932ToUnicode(bytes.substr(0, std::min(bytes.size(), end + 1))).text;
    std::size_t at = 0;
    for (const QChar character : decoded) {
        const std::size_t length = Cp932CharacterLength(bytes, at);
        if (at + length > end) {
            break;
        }
        builder.add(character.unicode(), at);
        at += length;
    }
    return at;
}

} // namespace

qsizetype ShownLine::columnAt(std::size_t offset) const {
    const auto at = std::lower_bound(byteAt.begin(), byteAt.end(), offset);
    return std::min<qsizetype>(at - byteAt.begin(), text.size());
}

std::size_t ShownLine::characterEnd(qsizetype column, TextView bytes, bool utf8) const {
    if (markAt >= 0 && column >= markAt) {
        return byteAt.back();
    }
    const std::size_t start = byteAt[static_cast<std::size_t>(column)];
    return start + (utf8 ? std::max<std::size_t>(
                               Utf8SequenceLength(static_cast<unsigned char>(bytes[start])), 1)
                         : Cp932CharacterLength(bytes, start));
}

ShownLine ShowLine(TextView bytes, bool utf8, std::size_t longest) {
    if (bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
    }
    const bool shortened = bytes.size() > longest;
    const std::size_t end = shortened ? longest : bytes.size();
    ShownLine line;
    line.text.reserve(static_cast<qsizetype>(end + CutMark.size()));
    line.byteAt.reserve(end + CutMark.size() + 1);
    LineBuilder builder(line);
    const std::size_t shownEnd =
        utf8 ? AddUtf8(builder, bytes, end) : AddCp932(builder, bytes, end);
    if (shortened) {
        line.markAt = line.text.size();
        line.text.append(CutMark);
        line.byteAt.insert(line.byteAt.end(), CutMark.size(), static_cast<std::uint32_t>(shownEnd));
    }
    line.byteAt.push_back(static_cast<std::uint32_t>(bytes.size()));
    return line;
}

LineBytes LineBytesOf(TextView bytes) {
    // Branch-free, so that the compiler may take many bytes a step.
    unsigned char high = 0;
    unsigned char marks = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        high |= value;
        marks |= static_cast<unsigned char>((value == '\r') | (value == '\n') | (value == 0));
    }
    return {high < 0x80, marks != 0};
}

bool HoldsBreakMark(TextView bytes) {
    return bytes.find("\xE2\x80\xA9") != TextView::npos ||
           bytes.find("\xEF\xB7\x90") != TextView::npos ||
           bytes.find("\xEF\xB7\x91") != TextView::npos;
}

QString ShownTextOfLine(TextView bytes, bool utf8, std::size_t longest) {
    const LineBytes kind = LineBytesOf(bytes);
    if (kind.marks || bytes.size() > longest) {
        return ShowLine(bytes, utf8, longest).text;
    }
    const auto size = static_cast<qsizetype>(bytes.size());
    if (kind.ascii) {
        return QString::fromLatin1(bytes.data(), size);
    }
    if (!utf8) {
        return Cp932ToUnicode(bytes).text;
    }
    // The marks a layout takes as breaks of its own show as U+FFFD; Qt's decoder would drop a
    // byte-order mark at the start, which the pane shows.
    if (bytes.starts_with("\xEF\xBB\xBF") || HoldsBreakMark(bytes)) {
        return ShowLine(bytes, utf8, longest).text;
    }
    return QString::fromUtf8(bytes.data(), size);
}

qsizetype ShownLength(TextView bytes, bool utf8, std::size_t longest) {
    if (bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
    }
    // Most lines are plain ASCII: a character a byte. One pass without branches tells.
    if (bytes.size() <= longest) {
        const LineBytes kind = LineBytesOf(bytes);
        if (kind.ascii && !kind.marks) {
            return static_cast<qsizetype>(bytes.size());
        }
    }
    const bool shortened = bytes.size() > longest;
    const std::size_t end = shortened ? longest : bytes.size();
    qsizetype units = shortened ? CutMark.size() : 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = utf8 ? std::max<std::size_t>(Utf8SequenceLength(lead), 1)
                                        : Cp932CharacterLength(bytes, at);
        if (at + length > end) {
            break;
        }
        // A CR or LF inside the line shows as nothing; a character past U+FFFF as two units.
        units += lead == '\r' || lead == '\n' ? 0 : utf8 && length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

QString ShownTextOf(TextView lines, const std::vector<bool>& utf8, std::size_t longest,
                    qsizetype fromColumn, qsizetype toColumn) {
    QString text;
    std::size_t start = 0;
    for (std::size_t line = 0; line < utf8.size(); ++line) {
        const std::size_t lineBreak = FindLineBreak(lines, start);
        const std::size_t end = lineBreak == TextView::npos ? lines.size() : lineBreak;
        const QString shown = ShowLine(lines.substr(start, end - start), utf8[line], longest).text;
        const qsizetype from = line == 0 ? fromColumn : 0;
        const qsizetype to = line + 1 == utf8.size() ? toColumn : shown.size();
        text += QStringView(shown).mid(from, to - from);
        if (line + 1 < utf8.size()) {
            text += u'\n';
        }
        start = end + 2;
    }
    return text;
}

Text EncodeForLine(QStringView text, bool utf8) {
    Text bytes;
    qsizetype pieceStart = 0;
    const auto addPiece = [&](qsizetype end) {
        const QStringView piece = text.mid(pieceStart, end - pieceStart);
        bytes += utf8 ? piece.toUtf8().toStdString() : UnicodeToCp932(piece);
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029) {
            addPiece(at);
            bytes += "\r\n";
            if (unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
                ++at;
            }
            pieceStart = at + 1;
        }
    }
    addPiece(text.size());
    return bytes;
}

} // namespace brenmar
