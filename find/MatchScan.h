#pragma once

#include "find/FindNeedle.h"
#include "find/LineCursor.h"
#include "panestore/PaneStore.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace brenmar {

// Walks the matches of a needle through the pane's bytes by the rules of what the pane shows: a
// match lies in a line shown in the encoding of the form that found it and begins on a
// character of that line, never on the second byte of a pair. The forms hold no CR or LF, so no
// match crosses a line break. Matches do not overlap: after one, the walk goes on at its end.
class MatchScan {
  public:
    MatchScan(const PaneStore& store, const FindNeedle& needle)
        : store_(store), needle_(needle), cursor_(store) {}

    // Calls found(start, length) for each match that begins in [from, to), earliest first,
    // until found returns false. `from` is where a line begins or where an earlier walk said to
    // go on. Returns where a walk that goes on resumes: `to`, or the end of a match that reaches
    // past it.
    template <typename Found> std::size_t walk(std::size_t from, std::size_t to, Found&& found) {
        const std::vector<FindNeedle::Form>& forms = needle_.forms();
        const char* data = store_.bytes().data();
        const std::size_t size = store_.size();
        std::size_t longest = 0;
        for (const FindNeedle::Form& form : forms) {
            longest = std::max(longest, form.search.size());
        }
        to = std::min(to, size);
        // Where each form may next match: matches of one form do not overlap.
        std::array<std::size_t, FindNeedle::MostForms> free{from, from};
        std::size_t resume = to;
        // False when found asks to stop.
        const auto take = [&](std::size_t i, std::size_t at) {
            const ByteSearch& search = forms[i].search;
            if (at < free[i] || !search.matchesAt(data + at) || !confirms(forms[i], at)) {
                return true;
            }
            free[i] = at + search.size();
            resume = std::max(resume, free[i]);
            return found(at, search.size());
        };
        std::size_t at = from;
        // Both forms' places a block at a time, in the order of the text, while a block and the
        // longest form after it lie within the text.
        for (; at < to && size - at >= ByteSearch::Block + longest; at += ByteSearch::Block) {
            std::array<ByteSearch::Places, FindNeedle::MostForms> places{};
            for (std::size_t i = 0; i < forms.size(); ++i) {
                places[i] = forms[i].search.candidates(data + at);
            }
            for (std::size_t word = 0; word < places[0].size(); ++word) {
                std::uint64_t any = places[0][word] | places[1][word];
                for (; any != 0; any &= any - 1) {
                    const auto bit = static_cast<unsigned>(__builtin_ctzll(any));
                    const std::size_t place = at + word * 64 + bit;
                    if (place >= to) {
                        return resume;
                    }
                    for (std::size_t i = 0; i < forms.size(); ++i) {
                        if ((places[i][word] >> bit & 1) != 0 && !take(i, place)) {
                            return resume;
                        }
                    }
                }
            }
        }
        for (; at < to; ++at) {
            for (std::size_t i = 0; i < forms.size(); ++i) {
                if (size - at >= forms[i].search.size() && !take(i, at)) {
                    return resume;
                }
            }
        }
        return resume;
    }

  private:
    bool confirms(const FindNeedle::Form& form, std::size_t at);
    bool beginsCp932Character(std::size_t at);

    const PaneStore& store_;
    const FindNeedle& needle_;
    LineCursor cursor_;
    // The last run of lead-byte values looked at, [start, end), where start begins a character.
    std::size_t leadRunStart_ = 0;
    std::size_t leadRunEnd_ = 0;
};

} // namespace brenmar
