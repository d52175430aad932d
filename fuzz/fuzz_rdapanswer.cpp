// The answer renderer: any bytes give lines or "not readable", never a crash, and no line
// carries a line break or another control character but a tab that would cut the pane's line.
// The renderer's tree is the one nlohmann's own parser builds from the same bytes.
#include "rdap/AnswerLines.h"
#include "rdap/JsonTree.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
    for (const std::string& line : answer.lines) {
        for (const char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                std::abort();
            }
        }
    }
    // Compared where the comparison's recursion stays shallow.
    if (size <= 4096) {
        const nlohmann::ordered_json ours = brenmar::ParseJsonTree(json);
        const nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(json, nullptr, false);
        if (ours.is_discarded() != theirs.is_discarded() ||
            (!ours.is_discarded() && ours.dump() != theirs.dump())) {
            std::abort();
        }
    }
    return 0;
}
