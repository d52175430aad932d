#pragma once

#include "rdap/JsonTree.h"

#include <string>
#include <vector>

namespace brenmar {

// Where one redaction (RFC 9537) applies, as far as its JSONPath names a place the answer's
// lines show: a member of the answer or of the entity with a given first role, that entity as a
// whole, or a property of its vCard. A path of another form names no place.
struct RedactionMark {
    std::string role;     // the entity's first role; empty for the answer itself
    std::string member;   // a member such as "handle"
    std::string property; // a contact property ("fn", "email", "tel", "fax", ...)
    bool wholeEntity = false;
    bool removed = false; // the field is gone (a prePath), rather than emptied or changed
    std::string name;     // what is withheld, as the answer names it
    std::string reason;
};

// The marks of the answer's `redacted` list that name a place.
std::vector<RedactionMark> ReadRedactionMarks(JsonRef redacted);

// "（非公開: 理由）", the mark a hidden field shows in place of its value; `partial` names what
// of a value that is still shown is hidden.
std::string RedactionText(const RedactionMark& mark, bool partial);

} // namespace brenmar
