#pragma once

#include "rdap/JsonTree.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brenmar {

// One line of a contact: `property` as jCard names it ("fn", "org", "email", "tel", "fax",
// "adr", ...), its value, and its parameters ("type=work; pref=1").
struct ContactField {
    std::string property;
    std::string value;
    std::string details;
};

// A contact read from a jCard or a JSContact card, so that both are shown alike: the fields in
// one order (name, kind, organisation, title, role, e-mail, telephone, fax, address, then the
// rest as the card has them); `rest` holds what has no field, as a path below the card and its
// value.
struct ContactCard {
    std::vector<ContactField> fields;
    std::vector<std::pair<std::string, JsonRef>> rest;
};

// A jCard (RFC 7095), ["vcard", [[name, parameters, type, value...], ...]]; its version is left
// out. Nothing when `vcard` does not have that shape.
std::optional<ContactCard> ReadJCard(JsonRef vcard);

// A JSContact card (RFC 9553) as the RDAP extension `jscontact_card` carries it. Nothing when it
// is not an object.
std::optional<ContactCard> ReadJsContact(JsonRef card);

} // namespace brenmar
