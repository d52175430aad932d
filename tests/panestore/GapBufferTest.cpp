#include "panestore/GapBuffer.h"

#include "panestore/PaneStore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace brenmar {
namespace {

// Random replaces, appends, views and line break searches against a plain string, with the gap
// left wherever the last operation put it, large inserts that make it grow and CR LF that it
// splits.
TEST(GapBuffer, RandomOperationsMatchAPlainString) {
    std::mt19937 random(29);
    const std::string pieces[] = {"", "x", "\r", "\n", "\r\n", "ab\r\ncd", std::string(70000, 'q')};
    for (int script = 0; script < 200; ++script) {
        GapBuffer buffer;
        std::string model;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "script " << script << " step " << step);
            const std::string& piece = pieces[random() % std::size(pieces)];
            switch (random() % 4) {
            case 0: {
                buffer.replace(model.size(), model.size(), piece.data(), piece.size());
                model += piece;
                break;
            }
            case 1: {
                const std::size_t from = random() % (model.size() + 1);
                const std::size_t to = std::min(model.size(), from + random() % 5);
                buffer.replace(from, to, piece.data(), piece.size());
                model.replace(from, to - from, piece);
                break;
            }
            case 2: {
                const std::size_t from = random() % (model.size() + 1);
                const std::size_t length = random() % (model.size() - from + 1);
                ASSERT_EQ(buffer.view(from, length), TextView(model).substr(from, length));
                break;
            }
            default: {
                const std::size_t from = random() % (model.size() + 1);
                ASSERT_EQ(buffer.findLineBreak(from), FindLineBreak(model, from));
                if (from < model.size()) {
                    ASSERT_EQ(buffer.at(from), model[from]);
                }
            }
            }
            ASSERT_EQ(buffer.size(), model.size());
        }
        ASSERT_EQ(buffer.all(), model);
    }
}

} // namespace
} // namespace brenmar
