// The line cutting: the bytes after the first one are the reply, cut once as it arrives in one
// read event and once in pieces of 1 to 17 bytes whose sizes the first byte seeds. Both must
// give the same lines and the same rest.
#include "whois/ReceiveBuffer.h"

#include <cstdlib>
#include <vector>

namespace {
struct Cut {
    std::vector<brenmar::Text> lines;
    brenmar::Text rest;
};

// The reply in one piece when `seed` is 0, else in pieces drawn from it.
Cut CutInPieces(brenmar::TextView reply, unsigned seed) {
    const bool whole = seed == 0;
    brenmar::ReceiveBuffer buffer;
    Cut cut;
    std::size_t pos = 0;
    while (pos < reply.size()) {
        std::size_t piece = reply.size();
        if (!whole) {
            seed = seed * 1103515245u + 12345u;
            piece = 1 + (seed >> 16) % 17;
        }
        buffer.append(brenmar::Text(reply.substr(pos, piece)));
        pos += piece;
        while (auto line = buffer.cutLine()) {
            cut.lines.emplace_back(*line);
        }
    }
    cut.rest = brenmar::Text(buffer.pending());
    return cut;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const brenmar::TextView reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Cut whole = CutInPieces(reply, 0);
    const Cut pieces = CutInPieces(reply, data[0] | 1u);
    if (whole.lines != pieces.lines || whole.rest != pieces.rest) {
        std::abort();
    }
    // Joining the lines back with LF and the rest gives the reply again.
    brenmar::Text joined;
    for (const auto& line : whole.lines) {
        joined += line;
        joined += '\n';
    }
    if (joined + whole.rest != reply) {
        std::abort();
    }
    return 0;
}
