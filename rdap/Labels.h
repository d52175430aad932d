#pragma once

#include <string>
#include <string_view>

namespace brenmar {

// The Japanese label of an RDAP name, all in one table: `kind` says what the name is
// ("member", "event", "role", "contact", "method", "status"); `name` as the answer spells it.
// Empty when the table has none.
std::string_view RdapLabel(std::string_view kind, std::string_view name);

// The label, or `name` itself where the table has none.
std::string RdapLabelOr(std::string_view kind, std::string_view name);

} // namespace brenmar
