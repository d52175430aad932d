#include "rdap/Redactions.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace brenmar {
namespace {

// The name or reason object's text: its description, or its type.
std::string Described(std::optional<JsonRef> named) {
    if (!named) {
        return {};
    }
    if (named->isString()) {
        return std::string(named->text());
    }
    if (const auto description = named->stringAt("description")) {
        return std::string(*description);
    }
    if (const auto type = named->stringAt("type")) {
        return std::string(*type);
    }
    return {};
}

bool Consume(std::string_view& path, std::string_view prefix) {
    if (!path.starts_with(prefix)) {
        return false;
    }
    path.remove_prefix(prefix.size());
    return true;
}

// A quoted word, 'x' or "x", at the start of `path`.
std::optional<std::string> Quoted(std::string_view& path) {
    if (path.empty() || (path[0] != '\'' && path[0] != '"')) {
        return std::nullopt;
    }
    const std::size_t end = path.find(path[0], 1);
    if (end == path.npos) {
        return std::nullopt;
    }
    std::string word(path.substr(1, end - 1));
    path.remove_prefix(end + 1);
    return word;
}

// A plain member name at the start of `path`.
std::string Member(std::string_view& path) {
    std::size_t end = 0;
    while (end < path.size() &&
           (std::isalnum(static_cast<unsigned char>(path[end])) || path[end] == '_')) {
        ++end;
    }
    std::string name(path.substr(0, end));
    path.remove_prefix(end);
    return name;
}

// "[?(@.roles[0]=='R')]"
std::optional<std::string> RoleFilter(std::string_view& path) {
    if (!Consume(path, "[?(@.roles[0]==")) {
        return std::nullopt;
    }
    std::optional<std::string> role = Quoted(path);
    if (!role || !Consume(path, ")]")) {
        return std::nullopt;
    }
    return role;
}

// ".vcardArray[1][?(@[0]=='P')]" or ".vcardArray[1][?(@[1].type=='T')]", then anything inside
// the property.
std::optional<std::string> PropertyFilter(std::string_view& path) {
    if (!Consume(path, ".vcardArray[1][?(@[")) {
        return std::nullopt;
    }
    std::optional<std::string> property;
    if (Consume(path, "0]==")) {
        property = Quoted(path);
    } else if (Consume(path, "1].type==")) {
        property = Quoted(path);
        if (property && *property != "fax") {
            property = "tel";
        }
    }
    if (!property || !Consume(path, ")]")) {
        return std::nullopt;
    }
    return property;
}

std::optional<RedactionMark> Place(std::string_view path) {
    RedactionMark mark;
    if (!Consume(path, "$")) {
        return std::nullopt;
    }
    if (Consume(path, ".entities")) {
        std::optional<std::string> role = RoleFilter(path);
        if (!role) {
            return std::nullopt;
        }
        mark.role = *role;
        if (path.empty()) {
            mark.wholeEntity = true;
            return mark;
        }
        if (std::optional<std::string> property = PropertyFilter(path)) {
            mark.property = *property;
            return mark;
        }
    }
    if (!Consume(path, ".")) {
        return std::nullopt;
    }
    mark.member = Member(path);
    if (mark.member.empty() || !path.empty()) {
        return std::nullopt;
    }
    return mark;
}

} // namespace

std::vector<RedactionMark> ReadRedactionMarks(JsonRef redacted) {
    std::vector<RedactionMark> marks;
    if (!redacted.isArray()) {
        return marks;
    }
    for (std::size_t i = 0; i < redacted.size(); ++i) {
        const JsonRef redaction = redacted.item(i);
        if (!redaction.isObject()) {
            continue;
        }
        const std::optional<std::string_view> language = redaction.stringAt("pathLang");
        if (language && *language != "jsonpath") {
            continue;
        }
        const std::optional<std::string_view> prePath = redaction.stringAt("prePath");
        const std::optional<std::string_view> postPath = redaction.stringAt("postPath");
        std::optional<RedactionMark> mark = postPath  ? Place(*postPath)
                                            : prePath ? Place(*prePath)
                                                      : std::nullopt;
        if (!mark) {
            continue;
        }
        mark->removed = !postPath;
        mark->name = Described(redaction.find("name"));
        mark->reason = Described(redaction.find("reason"));
        marks.push_back(std::move(*mark));
    }
    return marks;
}

std::string RedactionText(const RedactionMark& mark, bool partial) {
    std::string text = partial ? "（一部非公開: " + mark.name : std::string("（非公開");
    if (!mark.reason.empty()) {
        text += (partial ? "、理由: " : ": ") + mark.reason;
    }
    return text + "）";
}

} // namespace brenmar
