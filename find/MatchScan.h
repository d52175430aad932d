#pragma once

#include "find/FindNeedle.h"
#include "find/LineCursor.h"
#include "whois/PaneStore.h"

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
        // The forms' next places, taken in the order of the text so that the line cursor only
        // moves on.
        std::array<std::size_t, FindNeedle::MostForms> next{};
        std::array<TextView, FindNeedle::MostForms> bytes{};
        for (std::size_t i = 0; i < forms.size(); ++i) {
            const std::size_t n = forms[i].search.size();
            bytes[i] = store_.bytes().substr(0, std::min(store_.size(), to + n - 1));
            next[i] = forms[i].search.find(bytes[i], from);
        }
        std::size_t resume = to;
        for (;;) {
            const std::size_t i = static_cast<std::size_t>(
                std::min_element(next.begin(), next.begin() + forms.size()) - next.begin());
            const std::size_t at = next[i];
            if (at == TextView::npos) {
                return resume;
            }
            const std::size_t n = forms[i].search.size();
            if (!confirms(forms[i], at)) {
                next[i] = forms[i].search.find(bytes[i], at + 1);
                continue;
            }
            resume = std::max(resume, at + n);
            if (!found(at, n)) {
                return resume;
            }
            next[i] = forms[i].search.find(bytes[i], at + n);
        }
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
