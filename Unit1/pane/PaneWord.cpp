#include "Unit1/pane/PaneWord.h"

namespace brenmar {
namespace {

bool IsAsciiAlphanumeric(QChar character) {
    const char16_t unit = character.unicode();
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'a' && unit <= u'z');
}

bool IsNamePunctuation(QChar character) {
    return character == u'.' || character == u'-' || character == u'_' || character == u'@' ||
           character == u':' || character == u'+';
}

bool IsNameCharacter(QChar character) {
    return IsAsciiAlphanumeric(character) || IsNamePunctuation(character);
}

} // namespace

std::optional<ColumnRange> NameAt(QStringView text, qsizetype column) {
    qsizetype at = column;
    if (at >= text.size() || !IsNameCharacter(text[at])) {
        --at;
    }
    if (at < 0 || at >= text.size() || !IsNameCharacter(text[at])) {
        return std::nullopt;
    }
    qsizetype from = at;
    while (from > 0 && IsNameCharacter(text[from - 1])) {
        --from;
    }
    qsizetype to = at + 1;
    while (to < text.size() && IsNameCharacter(text[to])) {
        ++to;
    }
    // "::" at either end belongs to an IPv6 address ("2001:db8::", "::1").
    const auto doubleColonAt = [&](qsizetype first) {
        return first >= from && first + 1 < to && text[first] == u':' && text[first + 1] == u':';
    };
    while (from < to && IsNamePunctuation(text[from]) && !doubleColonAt(from)) {
        ++from;
    }
    while (to > from && IsNamePunctuation(text[to - 1]) && !doubleColonAt(to - 2)) {
        --to;
    }
    if (from >= to) {
        return std::nullopt;
    }
    return ColumnRange{from, to};
}

} // namespace brenmar
