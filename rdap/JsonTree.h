#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

class JsonTree;

// One value of a `JsonTree`: a cheap handle that is valid as long as its tree (and the text the
// tree was read from) is.
class JsonRef {
  public:
    enum class Kind : std::uint8_t {
        Null,
        Boolean,
        Number,
        String,
        Array,
        Object,
        // A long array of scalars (or empty objects and arrays) kept as its text, items not taken
        // apart (see `ScalarItems`).
        Scalars,
        // An array or object nested deeper than the tree follows, kept as its text.
        TooDeep,
    };
    struct Member;

    JsonRef(const JsonTree& tree, std::uint32_t index) : tree_(&tree), index_(index) {}

    Kind kind() const;
    bool isString() const { return kind() == Kind::String; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    // Neither an object nor an array (nor a kept text of one).
    bool isScalar() const;
    // A string's text (UTF-8), a number as written, "true", "false" or "null"; the JSON text of
    // a `Scalars` or `TooDeep` value.
    std::string_view text() const;
    // A string that was not UTF-8: the bytes that are not were read as Latin-1.
    bool mended() const;
    // Items of an array, members of an object; 0 otherwise.
    std::size_t size() const;
    JsonRef item(std::size_t i) const;
    Member member(std::size_t i) const;
    // The member named `key` (the last of its name), if any.
    std::optional<JsonRef> find(std::string_view key) const;
    // A string member's text, if the member is a string.
    std::optional<std::string_view> stringAt(std::string_view key) const;

  private:
    const JsonTree* tree_;
    std::uint32_t index_;
};

struct JsonRef::Member {
    std::string_view key;
    JsonRef value;
    // The key came more than once in its object; `value` is the last one's.
    bool repeated;
};

// The JSON text of an answer read into a tree, leniently where that loses nothing: a string that
// is not UTF-8 is read as Latin-1 where it is not (and marked), a number is kept as written
// however large, nesting past `MaxDepth` is kept as text, of a repeated key the last value wins
// at the first one's place (and is marked). Anything else that is not JSON is an error.
class JsonTree {
  public:
    static constexpr int MaxDepth = 64;
    // Arrays of scalars longer than this are kept as text; an empty object or array counts as a
    // scalar here.
    static constexpr std::size_t ScalarItemsLimit = 256;

    // `text` must outlive the tree. `cancelled`, when set, stops the reading.
    static JsonTree Parse(std::string_view text, const std::atomic<bool>* cancelled = nullptr);

    bool ok() const { return error_.empty(); }
    // Japanese, with the byte offset of the fault; empty when `ok`.
    const std::string& error() const { return error_; }
    bool cancelled() const { return cancelled_; }
    JsonRef root() const { return JsonRef(*this, 0); }

  private:
    friend class JsonRef;
    friend class JsonReader;

    struct Node {
        JsonRef::Kind kind;
        bool mended = false;
        bool arena = false;
        std::uint32_t size = 0;  // string bytes, or items/members
        std::uint64_t begin = 0; // string offset (text or arena), or first item/member
    };
    struct StoredMember {
        std::uint32_t keyNode;
        std::uint32_t valueNode;
        bool repeated;
    };

    std::string_view nodeText(const Node& node) const;

    std::string_view text_;
    std::string arena_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> items_;
    std::vector<StoredMember> stored_;
    std::string error_;
    bool cancelled_ = false;
};

// The items of a `Scalars` value one after the other, each as its JSON text (a string with its
// quotes and escapes).
class ScalarItems {
  public:
    explicit ScalarItems(std::string_view scalarsText) : text_(scalarsText) {}
    bool next(std::string_view& item);

  private:
    std::string_view text_;
    std::size_t at_ = 1;
};

} // namespace brenmar
