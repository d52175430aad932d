#pragma once

#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "panestore/PaneStore.h"
#include "text/Cp932Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The matches of a needle's bytes by the plainest reading of the find's rules: each line of the
// text walked from its start a byte at a time, in the one form its encoding takes, a match only
// where a character of the line begins (counted from the line's start), the walk going on after
// a match at its end. `foldable[i]`: the needle's byte i matches either case of its letter.
struct PlainForm {
    Text bytes;
    std::vector<bool> foldable;
};

inline std::vector<std::size_t> PlainMatches(const PaneStore& store,
                                             const std::optional<PlainForm>& cp932,
                                             const std::optional<PlainForm>& utf8) {
    const TextView text = store.bytes();
    std::vector<std::size_t> starts;
    for (std::size_t line = 0; line < store.lineCount(); ++line) {
        const std::optional<PlainForm>& form = store.shownAsUtf8(line) ? utf8 : cp932;
        if (!form) {
            continue;
        }
        const std::size_t begin = store.lineStart(line);
        const TextView bytes = text.substr(begin, store.lineEnd(line) - begin);
        const std::size_t length = form->bytes.size();
        std::vector<bool> characterStart(bytes.size() + 1, store.shownAsUtf8(line));
        if (!store.shownAsUtf8(line)) {
            for (std::size_t at = 0; at < bytes.size();) {
                characterStart[at] = true;
                const auto byte = static_cast<unsigned char>(bytes[at]);
                const bool pair = IsCp932LeadByte(byte) && at + 1 < bytes.size() &&
                                  IsCp932TrailByte(static_cast<unsigned char>(bytes[at + 1]));
                at += pair ? 2U : 1U;
            }
        }
        for (std::size_t at = 0; at + length <= bytes.size();) {
            bool matches = characterStart[at];
            for (std::size_t i = 0; i < length && matches; ++i) {
                const char have = bytes[at + i];
                const char want = form->bytes[i];
                matches = have == want || (form->foldable[i] && (have | 0x20) == (want | 0x20) &&
                                           ((have | 0x20) >= 'a' && (have | 0x20) <= 'z'));
            }
            if (matches) {
                starts.push_back(begin + at);
                at += length;
            } else {
                ++at;
            }
        }
    }
    return starts;
}

// Runs the find that `script` spells against the plain model and tells the first place where
// they part, or nothing. The first byte picks the needle and whether case matters; then each
// operation is a byte and what it needs: 0 appends lines (some over 64 KiB, of a character
// repeated), 1 finds forwards and 2 backwards from a place (a byte, as a share of the text),
// from the start of its line or from the match found last and the count's resume points, 3
// counts on a little. The count began before the first line arrived and goes on over them.
inline std::string RunFindScript(const std::uint8_t* script, std::size_t size) {
    struct Needle {
        std::u16string typed;
        // The needle's bytes in each encoding, and the places an ASCII letter stands alone.
        std::optional<Text> cp932;
        Text utf8;
    };
    static const std::vector<Needle> needles = {
        {u"a", "a", "a"},
        {u"xx", "xx", "xx"},
        {u"aA", "aA", "aA"},
        {u"\u3042", "\x82\xA0", "\xE3\x81\x82"},
        {u"\u65E5\u672C", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\\", "\\", "\\"},
        {u"\u30A2A", "\x83\x41\x41", "\xE3\x82\xA2\x41"},
        {u"x\u3042x", "x\x82\xA0x", "x\xE3\x81\x82x"},
    };
    static const std::vector<Text> pieces = {
        "a", "A", "x", "\xE3\x81\x82", "\x82\xA0", "\x93\xFA\x96\x7B", "\r", "\x81", "\x83\x41",
        "\\", "\x83\x5C", "\x80", "xx", "\xE6\x97\xA5\xE6\x9C\xAC",
        // Lines over 64 KiB, dense with matches or with one far in.
        Text(70000, 'x'), Text(66000, 'a') + "\x83\x41\x41", Text(35000, '\x82') + "\xA0x"};
    std::size_t at = 0;
    const auto next = [&]() -> std::size_t { return at < size ? script[at++] : 0; };
    const std::size_t choice = next();
    const Needle& needle = needles[choice % needles.size()];
    const bool matchCase = choice / needles.size() % 2 == 1;
    const auto plainForm = [matchCase](const Text& bytes, bool cp932) {
        PlainForm form{bytes, std::vector<bool>(bytes.size(), false)};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (cp932 && IsCp932LeadByte(byte) && i + 1 < bytes.size() &&
                IsCp932TrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
                ++i;
            } else {
                form.foldable[i] = !matchCase && ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
            }
        }
        return form;
    };
    const std::optional<PlainForm> cp932 =
        needle.cp932 ? std::optional(plainForm(*needle.cp932, true)) : std::nullopt;
    const std::optional<PlainForm> utf8 = plainForm(needle.utf8, false);
    const FindNeedle found(needle.typed, matchCase);

    PaneStore store;
    store.setText("");
    MatchCount count(store, found);
    std::optional<PaneMatch> last;
    while (at < size) {
        const std::size_t op = next() % 4;
        if (op == 0) {
            std::vector<Text> lines(next() % 3 + 1);
            for (Text& line : lines) {
                for (std::size_t n = next() % 5; n > 0; --n) {
                    line += pieces[next() % pieces.size()];
                }
            }
            store.appendLines(lines);
            continue;
        }
        if (op == 3) {
            count.advance(next() * 512);
            continue;
        }
        const std::vector<std::size_t> plain = PlainMatches(store, cp932, utf8);
        const std::size_t place = store.size() * next() / 255;
        const bool usePoints = next() % 2 == 1;
        const WalkPoints points{usePoints && last ? last->to : 0, usePoints ? &count : nullptr};
        std::optional<std::size_t> expected;
        std::optional<PaneMatch> got;
        if (op == 1) {
            got = FindForward(store, found, place, points);
            for (const std::size_t start : plain) {
                if (start >= place) {
                    expected = start;
                    break;
                }
            }
            if (!expected && !plain.empty()) {
                expected = plain.front();
            }
        } else {
            got = FindBackward(store, found, place, points);
            for (const std::size_t start : plain) {
                if (start < place) {
                    expected = start;
                }
            }
            if (!expected && !plain.empty()) {
                expected = plain.back();
            }
        }
        const std::string what = std::string(op == 1 ? "forwards" : "backwards") + " from " +
                                 std::to_string(place) + (usePoints ? " with walk points" : "");
        if (expected.has_value() != got.has_value() || (got && got->from != *expected)) {
            return what + ": found " + (got ? std::to_string(got->from) : "nothing") +
                   ", the model " + (expected ? std::to_string(*expected) : "nothing");
        }
        last = got;
    }
    while (!count.advance(store.size() + 1)) {
    }
    const std::vector<std::size_t> plain = PlainMatches(store, cp932, utf8);
    if (count.total() != plain.size()) {
        return "count " + std::to_string(count.total()) + ", the model " +
               std::to_string(plain.size());
    }
    for (std::size_t i = 0; i < plain.size(); i += 1 + plain.size() / 16) {
        if (count.ordinalOf(plain[i]) != i + 1) {
            return "place of the match at " + std::to_string(plain[i]) + " not " +
                   std::to_string(i + 1);
        }
    }
    return {};
}

} // namespace brenmar
