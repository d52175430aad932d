#include "Unit1/pane/SelectionBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace brenmar {
namespace {

// Bytes that differ by their place, so that a slice copied to the wrong place shows.
Text Numbered(std::size_t size) {
    Text bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at) {
        bytes[at] = static_cast<char>(at % 251);
    }
    return bytes;
}

// Empty, one byte, and one large enough to be copied in several slices at once, of a size no
// slice count divides.
TEST(SelectionBytes, CopiesEveryByteInPlace) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(25 << 20) + 7}}) {
        const Text source = Numbered(size);
        SelectionBytes copy(source);
        ASSERT_EQ(copy.view().size(), size);
        EXPECT_TRUE(copy.view() == source) << size << " bytes";
        EXPECT_NE(copy.view().data(), source.data());

        SelectionBytes moved = std::move(copy);
        EXPECT_TRUE(moved.view() == source) << size << " bytes, moved";
        moved.clear();
        EXPECT_TRUE(moved.view().empty());
    }
}

} // namespace
} // namespace brenmar
