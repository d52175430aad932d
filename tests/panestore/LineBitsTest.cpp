#include "panestore/LineBits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace brenmar {

namespace {

// Random inserts, erases and sets against std::vector<bool>, with runs short and longer than a
// word, at and across the words' edges.
TEST(LineBits, RandomStepsMatchAVectorOfBool) {
    std::mt19937 random(29);
    for (int script = 0; script < 200; ++script) {
        LineBits bits(1 + random() % 130, script % 2 == 0);
        std::vector<bool> model(bits.size(), script % 2 == 0);
        for (int step = 0; step < 100; ++step) {
            SCOPED_TRACE(testing::Message() << "script " << script << " step " << step);
            const std::size_t at = random() % (model.size() + 1);
            const std::size_t count = random() % 4 == 0 ? random() % 200 : random() % 3;
            switch (random() % 3) {
            case 0:
                bits.insert(at, count);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), count, false);
                break;
            case 1: {
                const std::size_t to = std::min(at + count, model.size());
                bits.erase(at, to);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at),
                            model.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
            default:
                for (std::size_t bit = at; bit < std::min(at + count, model.size()); ++bit) {
                    const bool value = random() % 2 == 0;
                    bits.set(bit, value);
                    model[bit] = value;
                }
            }
            ASSERT_EQ(bits.size(), model.size());
            for (std::size_t bit = 0; bit < model.size(); ++bit) {
                ASSERT_EQ(bits[bit], model[bit]) << "bit " << bit;
            }
        }
    }
}

} // namespace

} // namespace brenmar
