#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// A jCard (RFC 7095), ["vcard", [[name, parameters, type, value...], ...]], as labelled lines:
// name, organisation, e-mail, telephone, address and the rest, each property's parameters after
// it. Nothing when `vcard` does not have that shape.
std::optional<std::vector<std::string>> VCardLines(const nlohmann::ordered_json& vcard);

} // namespace brenmar
