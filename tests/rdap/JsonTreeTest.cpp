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

// The tree as nlohmann's value, to compare the two readers.
Json AsNlohmann(JsonRef value) {
    switch (value.kind()) {
    case JsonRef::Kind::Object: {
        Json object = Json::object();
        for (std::size_t i = 0; i < value.size(); ++i) {
            const JsonRef::Member m = value.member(i);
            object[std::string(m.key)] = AsNlohmann(m.value);
        }
        return object;
    }
    case JsonRef::Kind::Array: {
        Json array = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            array.push_back(AsNlohmann(value.item(i)));
        }
        return array;
    }
    case JsonRef::Kind::String:
        return std::string(value.text());
    default:
        return Json::parse(value.text());
    }
}

// Where nlohmann reads the text, the tree holds the same members in the same order and the same
// values; what it refuses, the tree refuses too.
void ExpectSameAsNlohmann(const std::string& text) {
    const JsonTree ours = JsonTree::Parse(text);
    const Json theirs = Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.ok(), !theirs.is_discarded()) << text << "\n" << ours.error();
    if (ours.ok()) {
        EXPECT_EQ(AsNlohmann(ours.root()).dump(), theirs.dump()) << text;
    }
}

TEST(JsonTree, ReadsWhatNlohmannReads) {
    for (const char* text : {
             R"({"b":1,"a":[1,2,{"z":null,"y":true}],"c":{"d":{"e":"f"}},"g":-1,"h":2.5e3})",
             R"({"s":"\u00e9\ud83d\ude00\n\"\\\/","t":"日本語"})",
             // A repeated key: the last value, at the first one's place.
             R"({"a":1,"b":2,"a":{"x":3}})",
             R"([[], {}, [[{}]], "s", 18446744073709551615, -9223372036854775808, -0.5E-3])",
             R"("just a string")",
             "  {\"a\" : [ 1 , 2 ] }\r\n",
             "",
             "{",
             R"({"a":1} trailing)",
             R"({"a":1,})",
             "[1,]",
             R"({"a" 1})",
             R"({"a":01})",
             R"({"a":1.})",
             R"({"a":"\x"})",
             R"({"a":tru})",
             R"(["\u12"])",
         }) {
        ExpectSameAsNlohmann(text);
    }
}

TEST(JsonTree, ReadsEveryRecordedAnswerAsNlohmannDoes) {
    const std::filesystem::path folder = std::string(std::getenv("BRENMAR_FIXTURES")) + "/rdap";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        ExpectSameAsNlohmann(std::move(bytes).str());
    }
}

// Where nlohmann refuses the whole text, the tree keeps what it can and marks what it mended.
TEST(JsonTree, KeepsWhatOneBadSpotWouldLose) {
    const std::string text = "{\"latin1\":\"Soci\xE9t\xE9\",\"huge\":1e400,\"cut\":\"a\xE3\x81\","
                             "\"lone\":\"\\ud800x\",\"ok\":\"\xE3\x81\x82\"}";
    ASSERT_TRUE(Json::parse(text, nullptr, false).is_discarded());
    const JsonTree tree = JsonTree::Parse(text);
    ASSERT_TRUE(tree.ok()) << tree.error();
    const JsonRef root = tree.root();
    EXPECT_EQ(root.stringAt("latin1"), "Soci\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(root.find("latin1")->mended());
    EXPECT_EQ(root.find("huge")->text(), "1e400");
    EXPECT_EQ(root.find("huge")->kind(), JsonRef::Kind::Number);
    EXPECT_EQ(root.stringAt("cut"), "a\xC3\xA3\xC2\x81");
    EXPECT_EQ(root.stringAt("lone"), "\xEF\xBF\xBDx");
    EXPECT_TRUE(root.find("lone")->mended());
    EXPECT_EQ(root.stringAt("ok"), "\xE3\x81\x82");
    EXPECT_FALSE(root.find("ok")->mended());
}

TEST(JsonTree, KeepsNestingPastTheLimitAsText) {
    const std::string deep = std::string(100'000, '[') + "1" + std::string(100'000, ']');
    const std::string text = R"({"a":1,"deep":)" + deep + R"(,"b":2})";
    const JsonTree tree = JsonTree::Parse(text);
    ASSERT_TRUE(tree.ok()) << tree.error();
    JsonRef value = *tree.root().find("deep");
    int depth = 1;
    while (value.kind() == JsonRef::Kind::Array) {
        value = value.item(0);
        ++depth;
    }
    EXPECT_EQ(depth, JsonTree::MaxDepth); // the object, then 63 arrays
    EXPECT_EQ(value.kind(), JsonRef::Kind::TooDeep);
    EXPECT_EQ(value.text().size(), deep.size() - 2 * (JsonTree::MaxDepth - 1));
    EXPECT_EQ(tree.root().find("b")->text(), "2");
    // Broken inside what is kept as text is still broken.
    EXPECT_FALSE(JsonTree::Parse(std::string(100, '[') + "}" + std::string(100, ']')).ok());
}

TEST(JsonTree, RepeatedKeysKeepTheLastValueAndSaySo) {
    std::string text = "{";
    for (int i = 0; i < 100'000; ++i) {
        text += "\"k" + std::to_string(i % 50'000) + "\":" + std::to_string(i) + ",";
    }
    text += R"("small":{"x":1,"y":2,"x":3}})";
    const JsonTree tree = JsonTree::Parse(text);
    ASSERT_TRUE(tree.ok());
    ASSERT_EQ(tree.root().size(), 50'001u);
    const JsonRef::Member first = tree.root().member(0);
    EXPECT_EQ(first.key, "k0");
    EXPECT_EQ(first.value.text(), "50000");
    EXPECT_TRUE(first.repeated);
    const JsonRef small = *tree.root().find("small");
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small.member(0).value.text(), "3");
    EXPECT_TRUE(small.member(0).repeated);
    EXPECT_FALSE(small.member(1).repeated);
}

TEST(JsonTree, LongArraysOfScalarsAreKeptAsText) {
    const char* kinds[] = {"7", "\"s\\\"\"", "{}", "[ ]"};
    std::string items;
    for (std::size_t i = 0; i <= JsonTree::ScalarItemsLimit; ++i) {
        items += (i ? "," : "") + std::string(kinds[i % 4]);
    }
    const std::string longText = "{\"a\":[" + items + "]}";
    const JsonTree kept = JsonTree::Parse(longText);
    const JsonRef array = *kept.root().find("a");
    ASSERT_EQ(array.kind(), JsonRef::Kind::Scalars);
    ScalarItems read(array.text());
    std::string_view item;
    std::size_t count = 0;
    while (read.next(item)) {
        EXPECT_EQ(item, kinds[count % 4]);
        ++count;
    }
    EXPECT_EQ(count, JsonTree::ScalarItemsLimit + 1);
    // A structured item after a long run: every item is a value again.
    const std::string mixedText = "[" + items + ",{\"x\":1}]";
    const JsonTree mixed = JsonTree::Parse(mixedText);
    ASSERT_EQ(mixed.root().kind(), JsonRef::Kind::Array);
    ASSERT_EQ(mixed.root().size(), JsonTree::ScalarItemsLimit + 2);
    EXPECT_EQ(mixed.root().item(1).text(), "s\"");
    EXPECT_EQ(mixed.root().item(2).kind(), JsonRef::Kind::Object);
    EXPECT_EQ(mixed.root().item(JsonTree::ScalarItemsLimit + 1).find("x")->text(), "1");
    ExpectSameAsNlohmann(mixedText);
}

TEST(JsonTree, StopsWhenCancelled) {
    const std::atomic<bool> cancelled{true};
    std::string text = "[";
    for (int i = 0; i < 200'000; ++i) {
        text += "{},";
    }
    text += "{}]";
    const JsonTree tree = JsonTree::Parse(text, &cancelled);
    EXPECT_TRUE(tree.cancelled());
    EXPECT_FALSE(tree.ok());
}

} // namespace
} // namespace brenmar
