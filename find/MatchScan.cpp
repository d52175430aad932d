#include "find/MatchScan.h"

#include "text/Cp932Text.h"

namespace brenmar {

bool MatchScan::confirms(const FindNeedle::Form& form, std::size_t at) {
    if (form.edgeBreak) {
        // Neither end of a match is part of a line break.
        const std::size_t end = at + form.search.size();
        const TextView bytes = store_.bytes();
        if ((bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r') ||
            (bytes[end - 1] == '\r' && end < bytes.size() && bytes[end] == '\n')) {
            return false;
        }
    }
    cursor_.moveTo(at);
    const bool utf8Line = store_.shownAsUtf8(cursor_.line());
    if (!form.anyEncoding && utf8Line != (form.encoding == DisplayEncoding::Utf8)) {
        return false;
    }
    // A UTF-8 form never begins with a continuation byte, so in a UTF-8 line it begins a
    // character wherever it stands.
    return utf8Line || beginsCp932Character(at);
}

// Every lead-byte value is also a trail-byte value, so in a run of them each byte pairs with the
// next: a byte after the run is the second of a pair when the run, counted from where it begins
// (after any other byte, or at the line's start), is odd, and it can be a second byte at all.
// The run last looked at is kept, so that a walk through a long run reads it once.
bool MatchScan::beginsCp932Character(std::size_t at) {
    const TextView bytes = store_.bytes();
    if (!IsCp932TrailByte(static_cast<unsigned char>(bytes[at]))) {
        return true;
    }
    const std::size_t lineStart = cursor_.start();
    const bool runInLine = leadRunStart_ >= lineStart && leadRunStart_ <= at;
    std::size_t start = leadRunStart_;
    if (!runInLine || at > leadRunEnd_) {
        const bool after = runInLine;
        const std::size_t floor = after ? leadRunEnd_ : lineStart;
        start = at;
        while (start > floor && IsCp932LeadByte(static_cast<unsigned char>(bytes[start - 1]))) {
            --start;
        }
        if (after && start == leadRunEnd_) {
            start = leadRunStart_;
        }
    }
    leadRunStart_ = start;
    leadRunEnd_ = at;
    return (at - start) % 2 == 0;
}

} // namespace brenmar
