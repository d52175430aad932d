#include "rdap/VCardLines.h"

#include <algorithm>
#include <map>

namespace brenmar {
namespace {

using Json = nlohmann::ordered_json;

// Structured values (adr, n) show their non-empty components; a list inside one is joined by
// blanks.
std::string Text(const Json& value, const char* separator = ", ") {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array()) {
        std::string out;
        for (const Json& part : value) {
            const std::string text = Text(part, " ");
            if (!text.empty()) {
                out += (out.empty() ? "" : separator) + text;
            }
        }
        return out;
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Label(const std::string& name, const Json& parameters) {
    static const std::map<std::string, std::string> labels = {
        {"fn", "名前"},
        {"n", "氏名"},
        {"org", "組織"},
        {"email", "メール"},
        {"adr", "住所"},
        {"kind", "種類"},
        {"title", "役職"},
        {"role", "役割"},
        {"lang", "言語"},
        {"url", "URL"},
        {"geo", "位置"},
        {"tz", "タイムゾーン"},
        {"contact-uri", "連絡先 URI"},
        {"version", "vCard バージョン"},
    };
    if (name == "tel") {
        const Json* type =
            parameters.is_object() && parameters.contains("type") ? &parameters["type"] : nullptr;
        const auto isFax = [](const Json& t) {
            return t.is_string() && t.get_ref<const std::string&>() == "fax";
        };
        const bool fax =
            type &&
            (isFax(*type) || (type->is_array() && std::any_of(type->begin(), type->end(), isFax)));
        return fax ? "FAX" : "電話";
    }
    const auto found = labels.find(name);
    return found != labels.end() ? found->second : "vCard " + name;
}

} // namespace

std::optional<std::vector<std::string>> VCardLines(const Json& vcard) {
    if (!vcard.is_array() || vcard.size() != 2 || !vcard[0].is_string() ||
        vcard[0].get_ref<const std::string&>() != "vcard" || !vcard[1].is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (const Json& property : vcard[1]) {
        if (!property.is_array() || property.size() < 4 || !property[0].is_string() ||
            !property[1].is_object()) {
            return std::nullopt;
        }
        const std::string& name = property[0].get_ref<const std::string&>();
        const Json& parameters = property[1];
        std::string value;
        // An address given as a label reads better than its components, which are then often
        // empty.
        if (name == "adr" && parameters.contains("label") && parameters["label"].is_string()) {
            value = parameters["label"].get<std::string>();
            const std::string parts = Text(property[3]);
            if (!parts.empty()) {
                value += "\n" + parts;
            }
        } else {
            for (std::size_t i = 3; i < property.size(); ++i) {
                if (i > 3) {
                    value += ", ";
                }
                if (property[i].is_string()) {
                    value += property[i].get_ref<const std::string&>();
                } else {
                    value += Text(property[i]);
                }
            }
        }
        std::string details;
        for (const auto& [key, parameter] : parameters.items()) {
            if (key == "label" && name == "adr") {
                continue;
            }
            if (!details.empty()) {
                details += "; ";
            }
            details += key;
            details += '=';
            details += Text(parameter, ",");
        }
        // The value type matters only where it is not the usual text.
        if (property[2].is_string() && property[2].get_ref<const std::string&>() != "text") {
            details += (details.empty() ? "" : "; ") + std::string("value=") +
                       property[2].get<std::string>();
        }
        std::string line = Label(name, parameters);
        line += ": ";
        line += value;
        if (!details.empty()) {
            line += " (";
            line += details;
            line += ')';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace brenmar
