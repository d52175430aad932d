#include "tests/support/FindScript.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace brenmar {
namespace {

// Random find scripts against the plain model: every needle, both ways, with and without walk
// points, over long and arriving lines.
TEST(FindScript, RandomScriptsMatchThePlainModel) {
    std::mt19937 random(29);
    for (int script = 0; script < 400; ++script) {
        std::vector<std::uint8_t> bytes(random() % 60 + 1);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        ASSERT_EQ(RunFindScript(bytes.data(), bytes.size()), "") << "script " << script;
    }
}

} // namespace
} // namespace brenmar
