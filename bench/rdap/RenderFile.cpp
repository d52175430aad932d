// Renders one RDAP answer file as the window does and prints the time it took, the lines it
// gave and their bytes, and the process's peak memory: `rdap_render_file FILE`. The script
// beside it runs it on large answers next to `jq`.
#include "rdap/AnswerLines.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string json = std::move(bytes).str();
    const auto start = std::chrono::steady_clock::now();
    const brenmar::RenderedAnswer answer = brenmar::RenderRdapAnswer(json);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::size_t shown = 0;
    for (const std::string& line : answer.lines) {
        shown += line.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %zu bytes, %s, %.0f ms, %zu lines of %zu bytes, peak %ld MB\n", argv[1],
                json.size(), answer.readable ? "readable" : "not readable", ms, answer.lines.size(),
                shown, usage.ru_maxrss / 1024);
    return 0;
}
