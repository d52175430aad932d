// The answer renderer: any bytes give lines (readable or the body shown as text), never a
// crash; no line carries a line break, a control, bidi or format character that would cut the
// pane's line or reorder it, every line is UTF-8, and each link's range shows its target.
// Where nlohmann reads the bytes, the renderer's tree holds what nlohmann's does; where the
// tree refuses them, so does nlohmann (but for a NUL byte, which nlohmann takes as the end).
#include "rdap/AnswerLines.h"
#include "rdap/JsonTree.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

// Valid UTF-8 with nothing in it that acts rather than shows.
bool ShowsOnly(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > line.size()) {
            return false;
        }
        std::uint32_t cp = length == 1 ? c : c & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        i += length;
        if ((cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) ||
            (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
            (cp >= 0x2060 && cp <= 0x206F) || cp == 0x061C || cp == 0xFEFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

Json AsNlohmann(brenmar::JsonRef value) {
    switch (value.kind()) {
    case brenmar::JsonRef::Kind::Object: {
        Json object = Json::object();
        for (std::size_t i = 0; i < value.size(); ++i) {
            const brenmar::JsonRef::Member m = value.member(i);
            object[std::string(m.key)] = AsNlohmann(m.value);
        }
        return object;
    }
    case brenmar::JsonRef::Kind::Array: {
        Json array = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            array.push_back(AsNlohmann(value.item(i)));
        }
        return array;
    }
    case brenmar::JsonRef::Kind::String:
        return std::string(value.text());
    default:
        return Json::parse(value.text(), nullptr, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
    for (const std::string& line : answer.lines) {
        if (!ShowsOnly(line)) {
            std::abort();
        }
    }
    for (const brenmar::AnswerLink& link : answer.links) {
        if (link.line >= answer.lines.size() || link.from > link.to ||
            link.to > answer.lines[link.line].size() ||
            answer.lines[link.line].substr(link.from, link.to - link.from) != link.target) {
            std::abort();
        }
    }
    // Compared where nlohmann's recursion stays shallow, and where no NUL byte is in the text:
    // nlohmann takes one as the end of its input.
    if (size <= 4096 && json.find('\0') == std::string_view::npos) {
        const brenmar::JsonTree ours = brenmar::JsonTree::Parse(json);
        const Json theirs = Json::parse(json, nullptr, false);
        if ((!ours.ok() && !theirs.is_discarded()) ||
            (ours.ok() && !theirs.is_discarded() && AsNlohmann(ours.root()) != theirs)) {
            std::abort();
        }
    }
    return 0;
}
