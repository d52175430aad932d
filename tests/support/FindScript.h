#pragma once

#include "find/MatchCount.h"
#include "find/PaneFind.h"
#include "panestore/PaneStore.h"
#include "text/Cp932Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// The plain matches of one line's bytes, each as the store's offset of its first byte.
inline void PlainMatchesOfLine(TextView bytes, std::size_t begin, bool shownAsUtf8,
                               const PlainForm& form, std::vector<std::size_t>& starts) {
    const std::size_t length = form.bytes.size();
    std::vector<char> characterStart(bytes.size() + 1, shownAsUtf8 ? 1 : 0);
    if (!shownAsUtf8) {
        for (std::size_t at = 0; at < bytes.size();) {
            characterStart[at] = 1;
            const auto byte = static_cast<unsigned char>(bytes[at]);
            const bool pair = IsCp932LeadByte(byte) && at + 1 < bytes.size() &&
                              IsCp932TrailByte(static_cast<unsigned char>(bytes[at + 1]));
            at += pair ? 2U : 1U;
        }
    }
    for (std::size_t at = 0; at + length <= bytes.size();) {
        bool matches = characterStart[at] != 0;
        for (std::size_t i = 0; i < length && matches; ++i) {
            const char have = bytes[at + i];
            const char want = form.bytes[i];
            matches = have == want || (form.foldable[i] && (have | 0x20) == (want | 0x20) &&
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

// The plain matches of a store that only grows at its end, as lines arrive: each line is read
// once, but the last, which the next lines may still lengthen (an empty last line becomes the
// next one's start), is read again.
class PlainMatches {
  public:
    PlainMatches(std::optional<PlainForm> cp932, std::optional<PlainForm> utf8)
        : cp932_(std::move(cp932)), utf8_(std::move(utf8)) {}

    const std::vector<std::size_t>& of(const PaneStore& store) {
        const TextView text = store.bytes();
        std::size_t line = linesRead_ == 0 ? 0 : linesRead_ - 1;
        const std::size_t redone = line < store.lineCount() ? store.lineStart(line) : text.size();
        while (!starts_.empty() && starts_.back() >= redone) {
            starts_.pop_back();
        }
        for (; line < store.lineCount(); ++line) {
            const bool utf8 = store.shownAsUtf8(line);
            const std::optional<PlainForm>& form = utf8 ? utf8_ : cp932_;
            if (form) {
                const std::size_t begin = store.lineStart(line);
                PlainMatchesOfLine(text.substr(begin, store.lineEnd(line) - begin), begin, utf8,
                                   *form, starts_);
            }
        }
        linesRead_ = store.lineCount();
        return starts_;
    }

  private:
    std::optional<PlainForm> cp932_;
    std::optional<PlainForm> utf8_;
    std::size_t linesRead_ = 0;
    std::vector<std::size_t> starts_;
};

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
    constexpr std::size_t LongRun = 33000;
    constexpr std::size_t LongRunsUpTo = 160 * 1024;
    static const std::vector<Text> pieces = {
        "a", "A", "x", "\xE3\x81\x82", "\x82\xA0", "\x93\xFA\x96\x7B", "\r", "\x81", "\x83\x41",
        "\\", "\x83\x5C", "\x80", "xx", "\xE6\x97\xA5\xE6\x9C\xAC",
        // Long runs, dense with matches or with one at their end: two in a line make it one
        // over 64 KiB.
        Text(LongRun, 'x'), Text(LongRun, 'a') + "\x83\x41\x41", Text(LongRun, '\x82') + "\xA0x"};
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
    PlainMatches model(needle.cp932 ? std::optional(plainForm(*needle.cp932, true)) : std::nullopt,
                       plainForm(needle.utf8, false));
    const FindNeedle found(needle.typed, matchCase);

    PaneStore store;
    store.setText("");
    MatchCount count(store, found);
    std::optional<PaneMatch> last;
    while (at < size) {
        const std::size_t op = next() % 4;
        if (op == 0) {
            std::vector<Text> lines(next() % 3 + 1);
            std::size_t added = store.size();
            for (Text& line : lines) {
                for (std::size_t n = next() % 5; n > 0; --n) {
                    const Text& piece = pieces[next() % pieces.size()];
                    // A few long lines show all a long line does; more only slow every run.
                    if (piece.size() < LongRun || added < LongRunsUpTo) {
                        line += piece;
                        added += piece.size();
                    }
                }
            }
            store.appendLines(lines);
            continue;
        }
        if (op == 3) {
            count.advance(next() * 512);
            continue;
        }
        const std::vector<std::size_t>& plain = model.of(store);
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
    const std::vector<std::size_t>& plain = model.of(store);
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
