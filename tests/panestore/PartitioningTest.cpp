#include "panestore/Partitioning.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace brenmar {

namespace {

// Random replaces, shifts, appends and truncations against a plain vector, with the gap and the
// pending shift left wherever the last step put them, near and far from each other.
TEST(Partitioning, RandomStepsMatchAPlainVector) {
    std::mt19937 random(29);
    for (int script = 0; script < 300; ++script) {
        Partitioning<long> values;
        std::vector<long> model;
        for (int step = 0; step < 200; ++step) {
            SCOPED_TRACE(testing::Message() << "script " << script << " step " << step);
            const std::size_t at = random() % (model.size() + 1);
            switch (random() % 5) {
            case 0: {
                const long value = static_cast<long>(random() % 1000);
                values.push_back(value);
                model.push_back(value);
                break;
            }
            case 1: {
                const std::size_t count = std::min<std::size_t>(random() % 3, model.size() - at);
                std::vector<long> inserted(random() % 3);
                for (long& value : inserted) {
                    value = static_cast<long>(random() % 1000);
                }
                values.replace(at, count, inserted.data(), inserted.size());
                model.erase(model.begin() + static_cast<long>(at),
                            model.begin() + static_cast<long>(at + count));
                model.insert(model.begin() + static_cast<long>(at), inserted.begin(),
                             inserted.end());
                break;
            }
            case 2:
            case 3: {
                const long delta = static_cast<long>(random() % 21) - 10;
                values.shiftFrom(at, delta);
                for (std::size_t i = at; i < model.size(); ++i) {
                    model[i] += delta;
                }
                break;
            }
            default:
                if (random() % 8 == 0) {
                    values.truncate(at);
                    model.resize(at);
                }
            }
            ASSERT_EQ(values.size(), model.size());
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(values[i], model[i]) << "at " << i;
            }
        }
    }
}

// The last place at most a value, over rising values with a pending shift.
TEST(Partitioning, FindsTheLastPlaceAtMostAValue) {
    Partitioning<long> starts;
    for (long start : {0, 10, 20, 30, 40}) {
        starts.push_back(start);
    }
    starts.shiftFrom(2, 5);
    EXPECT_EQ(starts.lastAtMost(0), 0U);
    EXPECT_EQ(starts.lastAtMost(24), 1U);
    EXPECT_EQ(starts.lastAtMost(25), 2U);
    EXPECT_EQ(starts.lastAtMost(100), 4U);
}

} // namespace
} // namespace brenmar
