#pragma once

#include "find/FindNeedle.h"
#include "find/LineCursor.h"
#include "whois/PaneStore.h"

#include <algorithm>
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

    // Calls found(start, length) for each match that begins in [from, to), earliest first within
    // each form; a form's walk stops when found returns false. `from` is where a line begins or
    // where an earlier walk said to go on. Returns where a walk that goes on resumes: `to`, or
    // the end of a match that reaches past it.
    template <typename Found> std::size_t walk(std::size_t from, std::size_t to, Found&& found) {
        std::size_t resume = to;
        for (const FindNeedle::Form& form : needle_.forms()) {
            const std::size_t n = form.search.size();
            const TextView bytes = store_.bytes().substr(0, std::min(store_.size(), to + n - 1));
            for (std::size_t at = form.search.find(bytes, from); at != TextView::npos;) {
                if (!confirms(form, at)) {
                    at = form.search.find(bytes, at + 1);
                    continue;
                }
                resume = std::max(resume, at + n);
                if (!found(at, n)) {
                    break;
                }
                at = form.search.find(bytes, at + n);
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
