#pragma once

#include "find/ByteSearch.h"
#include "panestore/DisplayEncoding.h"

#include <string_view>
#include <vector>

namespace brenmar {

// What the user typed in the find box, as the bytes to look for in each encoding a pane line can
// be shown in: once in code page 932 and once in UTF-8, or once for both when the two are the
// same bytes (plain ASCII). ASCII letters match in either case unless `matchCase`; every other
// character (full-width letters, kana) only as typed.
class FindNeedle {
  public:
    struct Form {
        ByteSearch search;
        DisplayEncoding encoding;
        // True when the bytes are the same in both encodings.
        bool anyEncoding;
        // True when the bytes begin with LF or end with CR, which a match must not take from a
        // line break.
        bool edgeBreak = false;
    };

    // One form a display encoding.
    static constexpr std::size_t MostForms = 2;

    FindNeedle(std::u16string_view typed, bool matchCase);
    // The bytes of a selection within one line shown in `encoding`, exactly, a CR inside the
    // line or a byte that shows as no character included: they match only lines shown so (or
    // either kind, for ASCII bytes). Bytes holding CR LF find nothing.
    static FindNeedle OfBytes(TextView bytes, DisplayEncoding encoding, bool matchCase);

    // The forms to look for; none when nothing was typed, or when it holds a line break, which
    // no match may cross.
    const std::vector<Form>& forms() const { return forms_; }
    bool empty() const { return forms_.empty(); }
    // Whether no form can overlap itself: then every place is one a walk may begin at, as
    // it finds every match there is, not only those a walk from a line's start reaches.
    bool walksFromAnywhere() const;

  private:
    FindNeedle() = default;

    std::vector<Form> forms_;
};

} // namespace brenmar
