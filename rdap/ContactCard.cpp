#include "rdap/ContactCard.h"

#include <algorithm>
#include <string_view>

namespace brenmar {
namespace {

// Structured values (adr, n) show their non-empty components; a list inside one is joined by
// blanks.
std::string Text(JsonRef value, const char* separator = ", ") {
    if (value.isArray()) {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string text = Text(value.item(i), " ");
            if (!text.empty()) {
                out += (out.empty() ? "" : separator) + text;
            }
        }
        return out;
    }
    if (value.isObject()) {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const JsonRef::Member m = value.member(i);
            out += (out.empty() ? "" : separator) + std::string(m.key) + "=" + Text(m.value, " ");
        }
        return out;
    }
    return std::string(value.text());
}

bool HasText(JsonRef value, std::string_view text) {
    if (value.isArray()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (HasText(value.item(i), text)) {
                return true;
            }
        }
        return false;
    }
    return value.isString() && value.text() == text;
}

void Join(std::string& out, std::string_view part, std::string_view separator = "; ") {
    if (!part.empty()) {
        out += (out.empty() ? "" : std::string(separator)) + std::string(part);
    }
}

// A contact reads in one order whatever order its card has: who it is, how to reach them, where
// they are; the rest as the card has it.
void InReadingOrder(ContactCard& card) {
    static constexpr std::string_view Order[] = {"fn",   "n",     "kind", "org", "title",
                                                 "role", "email", "tel",  "fax", "adr"};
    const auto rank = [](const ContactField& field) {
        return std::find(std::begin(Order), std::end(Order), field.property) - std::begin(Order);
    };
    std::stable_sort(
        card.fields.begin(), card.fields.end(),
        [&](const ContactField& a, const ContactField& b) { return rank(a) < rank(b); });
}

} // namespace

std::optional<ContactCard> ReadJCard(JsonRef vcard) {
    if (!vcard.isArray() || vcard.size() != 2 || vcard.item(0).text() != "vcard" ||
        !vcard.item(0).isString() || !vcard.item(1).isArray()) {
        return std::nullopt;
    }
    ContactCard card;
    const JsonRef properties = vcard.item(1);
    for (std::size_t p = 0; p < properties.size(); ++p) {
        const JsonRef property = properties.item(p);
        if (!property.isArray() || property.size() < 4 || !property.item(0).isString() ||
            !property.item(1).isObject()) {
            return std::nullopt;
        }
        const std::string name(property.item(0).text());
        const JsonRef parameters = property.item(1);
        if (name == "version") {
            continue;
        }
        ContactField field{name, {}, {}};
        const std::optional<JsonRef> type = parameters.find("type");
        if (name == "tel" && type && HasText(*type, "fax")) {
            field.property = "fax";
        }
        // An address given as a label reads better than its components, which are then often
        // empty.
        const std::optional<std::string_view> label =
            name == "adr" ? parameters.stringAt("label") : std::nullopt;
        if (label) {
            field.value = std::string(*label);
            Join(field.value, Text(property.item(3)), " / ");
        } else {
            for (std::size_t i = 3; i < property.size(); ++i) {
                if (i > 3) {
                    field.value += ", ";
                }
                field.value += Text(property.item(i));
            }
        }
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const JsonRef::Member m = parameters.member(i);
            if (!(label && m.key == "label")) {
                Join(field.details, std::string(m.key) + "=" + Text(m.value, ","));
            }
        }
        // The value type matters only where it is not the usual text.
        if (property.item(2).isString() && property.item(2).text() != "text") {
            Join(field.details, "value=" + std::string(property.item(2).text()));
        }
        card.fields.push_back(std::move(field));
    }
    InReadingOrder(card);
    return card;
}

namespace {

// The members of a JSContact map entry ({"id": {...}}) that say where it applies, as jCard's
// parameters.
void EntryDetails(JsonRef entry, std::string& details, std::vector<std::string_view> used,
                  const std::string& path, ContactCard& card) {
    used.push_back("@type");
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const JsonRef::Member m = entry.member(i);
        if (std::find(used.begin(), used.end(), m.key) != used.end()) {
            continue;
        }
        if ((m.key == "contexts" || m.key == "features") && m.value.isObject()) {
            std::string types;
            for (std::size_t k = 0; k < m.value.size(); ++k) {
                Join(types, m.value.member(k).key, ",");
            }
            Join(details, "type=" + types);
        } else if (m.value.isScalar()) {
            Join(details, std::string(m.key) + "=" + std::string(m.value.text()));
        } else {
            card.rest.emplace_back(path + "." + std::string(m.key), m.value);
        }
    }
}

bool IsFax(JsonRef phone) {
    const std::optional<JsonRef> features = phone.find("features");
    return features && features->find("fax").has_value();
}

std::string AddressText(JsonRef address, std::vector<std::string_view>& used) {
    if (const auto full = address.stringAt("full")) {
        used.push_back("full");
        return std::string(*full);
    }
    std::string text;
    if (const auto components = address.find("components"); components && components->isArray()) {
        used.push_back("components");
        for (std::size_t i = 0; i < components->size(); ++i) {
            if (const auto value = components->item(i).stringAt("value")) {
                Join(text, *value, ", ");
            }
        }
    }
    // The draft's earlier members.
    for (const char* member :
         {"street", "locality", "region", "postcode", "country", "countryCode"}) {
        if (const auto value = address.find(member)) {
            used.push_back(member);
            Join(text, Text(*value), ", ");
        }
    }
    return text;
}

} // namespace

std::optional<ContactCard> ReadJsContact(JsonRef jscard) {
    if (!jscard.isObject()) {
        return std::nullopt;
    }
    ContactCard card;
    // Each map of the card: the field it gives, the member that holds the value.
    struct MapKind {
        std::string_view member;
        std::string_view property;
        std::string_view value;
    };
    static constexpr MapKind Maps[] = {
        {"organizations", "org", "name"},  {"titles", "title", "name"},
        {"emails", "email", "address"},    {"phones", "tel", "number"},
        {"addresses", "adr", ""},          {"links", "url", "uri"},
        {"nicknames", "nickname", "name"}, {"notes", "note", "note"},
    };
    for (std::size_t i = 0; i < jscard.size(); ++i) {
        const JsonRef::Member m = jscard.member(i);
        const std::string path = "." + std::string(m.key);
        if (m.key == "@type" || m.key == "version") {
            continue;
        }
        if (m.key == "kind" && m.value.isString()) {
            card.fields.push_back({"kind", std::string(m.value.text()), {}});
            continue;
        }
        if (m.key == "name" && m.value.isObject()) {
            std::vector<std::string_view> used;
            if (const auto full = m.value.stringAt("full")) {
                card.fields.push_back({"fn", std::string(*full), {}});
                used.push_back("full");
            }
            if (const auto parts = m.value.find("components"); parts && parts->isArray()) {
                std::string text;
                for (std::size_t k = 0; k < parts->size(); ++k) {
                    if (const auto value = parts->item(k).stringAt("value")) {
                        Join(text, *value, " ");
                    }
                }
                card.fields.push_back({"n", text, {}});
                used.push_back("components");
            }
            std::string details;
            EntryDetails(m.value, details, used, path, card);
            if (!details.empty() && !card.fields.empty()) {
                Join(card.fields.back().details, details);
            }
            continue;
        }
        const auto map = std::find_if(std::begin(Maps), std::end(Maps),
                                      [&](const MapKind& kind) { return kind.member == m.key; });
        if (map == std::end(Maps) || !m.value.isObject()) {
            card.rest.emplace_back(path, m.value);
            continue;
        }
        for (std::size_t k = 0; k < m.value.size(); ++k) {
            const JsonRef::Member entry = m.value.member(k);
            const std::string entryPath = path + "." + std::string(entry.key);
            if (!entry.value.isObject()) {
                card.rest.emplace_back(entryPath, entry.value);
                continue;
            }
            ContactField field{std::string(map->property), {}, {}};
            std::vector<std::string_view> used;
            if (map->property == "adr") {
                field.value = AddressText(entry.value, used);
            } else if (const auto value = entry.value.stringAt(map->value)) {
                field.value = std::string(*value);
                used.push_back(map->value);
            }
            if (map->property == "tel" && IsFax(entry.value)) {
                field.property = "fax";
            }
            if (map->property == "title" && entry.value.stringAt("kind") == "role") {
                field.property = "role";
                used.push_back("kind");
            }
            EntryDetails(entry.value, field.details, used, entryPath, card);
            card.fields.push_back(std::move(field));
        }
    }
    InReadingOrder(card);
    return card;
}

} // namespace brenmar
