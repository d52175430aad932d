#include "rdap/JsonTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brenmar {
namespace {

using Json = nlohmann::ordered_json;

// The tree is nlohmann's own: the same members in the same order, the same values, and invalid
// text refused alike.
void ExpectSameAsNlohmann(const std::string& text) {
    const Json ours = ParseJsonTree(text);
    const Json theirs = Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded()) << text;
    if (!theirs.is_discarded()) {
        EXPECT_EQ(ours.dump(), theirs.dump()) << text;
    }
}

TEST(JsonTree, BuildsWhatNlohmannBuilds) {
    for (const char* text : {
             R"({"b":1,"a":[1,2,{"z":null,"y":true}],"c":{"d":{"e":"f"}},"g":-1,"h":2.5e3})",
             // Members past each growth of an object, each holding a subtree.
             R"({"k1":{"v":[1]},"k2":{"v":[2]},"k3":{"v":[3]},"k4":{"v":[4]},"k5":{"v":[5]},
                 "k6":{"v":[6]},"k7":{"v":[7]},"k8":{"v":[8]},"k9":{"v":[9]}})",
             // A repeated key: the last value, at the first one's place.
             R"({"a":1,"b":2,"a":{"x":3}})",
             R"([[], {}, [[{}]], "s", 18446744073709551615, -9223372036854775808])",
             R"("just a string")",
             "",
             "{",
             R"({"a":1} trailing)",
             R"({"a":1,})",
             "{\"bad\":\"\xC3\x28\"}",
         }) {
        ExpectSameAsNlohmann(text);
    }
}

TEST(JsonTree, BuildsEveryRecordedAnswerAsNlohmannDoes) {
    const std::filesystem::path folder = std::string(std::getenv("BRENMAR_FIXTURES")) + "/rdap";
    int answers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        ExpectSameAsNlohmann(std::move(bytes).str());
        ++answers;
    }
    EXPECT_GT(answers, 0);
}

} // namespace
} // namespace brenmar
