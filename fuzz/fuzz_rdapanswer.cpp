// The answer renderer: any bytes give lines or "not readable", never a crash, and no line
// carries a line break or another control character but a tab that would cut the pane's line.
#include "rdap/AnswerLines.h"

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
    return 0;
}
