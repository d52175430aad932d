#include "rdap/JsonTree.h"

#include <unordered_map>

namespace brenmar {

// Reads the text once from start to end with its own stack, so that no nesting depth can
// exhaust the call stack; the items and members of each open array and object wait on one
// stack each and move into the tree's lists, in order, when it closes.
class JsonReader {
  public:
    JsonReader(JsonTree& tree, const std::atomic<bool>* cancelled)
        : tree_(tree), text_(tree.text_), cancelled_(cancelled) {}

    void run();

  private:
    using Node = JsonTree::Node;
    using Kind = JsonRef::Kind;

    struct Frame {
        bool object;
        bool building;      // false past MaxDepth: only its text is kept
        std::size_t start;  // offset of its '[' or '{'
        std::uint32_t node; // its node, when building (or the kept text's, for the outermost)
        std::size_t pendingFrom;
        std::uint32_t key = 0; // an object's key waiting for its value
        std::size_t count = 0;
        bool scalarsOnly = true;
        bool counting = false; // a long array of scalars: items read but not kept
        std::size_t arenaFrom = 0;
    };

    bool fail(std::string_view what);
    void skipBlanks();
    bool atEnd() const { return pos_ >= text_.size(); }
    std::uint32_t addNode(Kind kind, std::uint64_t begin = 0, std::uint32_t size = 0);
    bool readString(std::uint32_t& node, bool keep);
    bool readNumber();
    bool readLiteral(std::string_view word);
    // Whether the '{' or '[' at pos_ opens an empty object or array.
    bool emptyContainer() const;
    // A scalar at pos_ as a node (when `keep`); false on a fault.
    bool readScalar(std::uint32_t& node, bool& isScalar, bool keep);
    bool open(bool object);
    bool close();
    void attach(std::uint32_t node);
    void closeObject(Frame& frame, Node& node);
    // A counting array that meets a structured item keeps its scalars after all.
    bool keepCountedItems(Frame& frame);

    JsonTree& tree_;
    std::string_view text_;
    const std::atomic<bool>* cancelled_;
    std::size_t pos_ = 0;
    std::vector<Frame> frames_;
    std::vector<std::uint32_t> pendingItems_;
    std::vector<JsonTree::StoredMember> pendingMembers_;
    std::vector<std::uint32_t> pendingKeys_;
};

namespace {

std::string Offset(std::string_view text, std::size_t pos) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return std::to_string(pos + 1) + " バイト目、" + std::to_string(line) + " 行 " +
           std::to_string(column) + " 文字目";
}

// The length of a valid UTF-8 sequence at `text[i]` (not ASCII), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    const unsigned c = at(0);
    const auto cont = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(k) >= low && at(k) <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) {
        return cont(1) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        return cont(1, low, high) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        return cont(1, low, high) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool JsonReader::fail(std::string_view what) {
    if (tree_.error_.empty()) {
        tree_.error_ = std::string(what) + " (" + Offset(text_, pos_) + ")";
    }
    return false;
}

void JsonReader::skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
        ++pos_;
    }
}

std::uint32_t JsonReader::addNode(Kind kind, std::uint64_t begin, std::uint32_t size) {
    tree_.nodes_.push_back(Node{kind, false, false, size, begin});
    return static_cast<std::uint32_t>(tree_.nodes_.size() - 1);
}

bool JsonReader::readString(std::uint32_t& node, bool keep) {
    const std::size_t begin = ++pos_;
    // Most strings are plain ASCII and are read in place.
    while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"' || c == '\\' || c >= 0x80) {
            break;
        }
        ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '"') {
        if (keep) {
            node = addNode(Kind::String, begin, static_cast<std::uint32_t>(pos_ - begin));
        }
        ++pos_;
        return true;
    }
    std::string& arena = tree_.arena_;
    const std::size_t arenaFrom = arena.size();
    arena.append(text_.substr(begin, pos_ - begin));
    bool mended = false;
    bool changed = false;
    while (true) {
        if (pos_ >= text_.size()) {
            arena.resize(arenaFrom);
            return fail("文字列が閉じていません");
        }
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            break;
        }
        if (c == '\\') {
            changed = true;
            if (pos_ + 1 >= text_.size()) {
                arena.resize(arenaFrom);
                return fail("文字列が閉じていません");
            }
            const char e = text_[pos_ + 1];
            pos_ += 2;
            switch (e) {
            case '"':
                arena += '"';
                break;
            case '\\':
                arena += '\\';
                break;
            case '/':
                arena += '/';
                break;
            case 'b':
                arena += '\b';
                break;
            case 'f':
                arena += '\f';
                break;
            case 'n':
                arena += '\n';
                break;
            case 'r':
                arena += '\r';
                break;
            case 't':
                arena += '\t';
                break;
            case 'u': {
                const auto hex = [&](std::size_t at, std::uint32_t& out) {
                    if (at + 4 > text_.size()) {
                        return false;
                    }
                    out = 0;
                    for (std::size_t k = 0; k < 4; ++k) {
                        const int d = HexDigit(text_[at + k]);
                        if (d < 0) {
                            return false;
                        }
                        out = out * 16 + static_cast<std::uint32_t>(d);
                    }
                    return true;
                };
                std::uint32_t cp = 0;
                if (!hex(pos_, cp)) {
                    pos_ -= 2;
                    arena.resize(arenaFrom);
                    return fail("\\u の後が 4 桁の 16 進数ではありません");
                }
                pos_ += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (pos_ + 1 < text_.size() && text_[pos_] == '\\' && text_[pos_ + 1] == 'u' &&
                        hex(pos_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                        pos_ += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        cp = 0xFFFD;
                        mended = true;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                    mended = true;
                }
                AppendUtf8(arena, cp);
                break;
            }
            default:
                pos_ -= 2;
                arena.resize(arenaFrom);
                return fail("文字列に不正なエスケープがあります");
            }
            continue;
        }
        if (c < 0x80) {
            arena += static_cast<char>(c);
            ++pos_;
            continue;
        }
        if (const std::size_t length = Utf8Length(text_, pos_)) {
            arena.append(text_.substr(pos_, length));
            pos_ += length;
            continue;
        }
        // Not UTF-8: this byte read as Latin-1, so that the rest of the string still shows.
        AppendUtf8(arena, c);
        mended = true;
        changed = true;
        ++pos_;
    }
    if (keep) {
        if (changed) {
            node = addNode(Kind::String, arenaFrom,
                           static_cast<std::uint32_t>(arena.size() - arenaFrom));
            tree_.nodes_[node].arena = true;
            tree_.nodes_[node].mended = mended;
        } else {
            arena.resize(arenaFrom);
            node = addNode(Kind::String, begin, static_cast<std::uint32_t>(pos_ - begin));
        }
    } else {
        arena.resize(arenaFrom);
    }
    ++pos_;
    return true;
}

bool JsonReader::readNumber() {
    if (text_[pos_] == '-') {
        ++pos_;
    }
    if (atEnd() || !IsDigit(text_[pos_])) {
        return fail("数が正しくありません");
    }
    if (text_[pos_] == '0') {
        ++pos_;
    } else {
        while (!atEnd() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
    if (!atEnd() && text_[pos_] == '.') {
        ++pos_;
        if (atEnd() || !IsDigit(text_[pos_])) {
            return fail("数が正しくありません");
        }
        while (!atEnd() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
    if (!atEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (!atEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (atEnd() || !IsDigit(text_[pos_])) {
            return fail("数が正しくありません");
        }
        while (!atEnd() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
    return true;
}

bool JsonReader::emptyContainer() const {
    std::size_t at = pos_ + 1;
    while (at < text_.size() &&
           (text_[at] == ' ' || text_[at] == '\n' || text_[at] == '\r' || text_[at] == '\t')) {
        ++at;
    }
    return at < text_.size() && text_[at] == (text_[pos_] == '{' ? '}' : ']');
}

bool JsonReader::readLiteral(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
        return fail("予期しない文字があります");
    }
    pos_ += word.size();
    return true;
}

bool JsonReader::readScalar(std::uint32_t& node, bool& isScalar, bool keep) {
    isScalar = true;
    const std::size_t begin = pos_;
    const char c = text_[pos_];
    if (c == '"') {
        return readString(node, keep);
    }
    if (c == '{' || c == '[') {
        if (!emptyContainer()) {
            isScalar = false;
            return true;
        }
        // An empty object or array holds no more than a scalar does, and is kept as one.
        pos_ = text_.find(c == '{' ? '}' : ']', pos_) + 1;
        if (keep) {
            node = addNode(c == '{' ? Kind::Object : Kind::Array);
        }
        return true;
    }
    Kind kind = Kind::Null;
    if (c == 't' || c == 'f') {
        kind = Kind::Boolean;
        if (!readLiteral(c == 't' ? "true" : "false")) {
            return false;
        }
    } else if (c == 'n') {
        if (!readLiteral("null")) {
            return false;
        }
    } else if (c == '-' || IsDigit(c)) {
        kind = Kind::Number;
        if (!readNumber()) {
            return false;
        }
    } else {
        isScalar = false;
        return true;
    }
    if (keep) {
        node = addNode(kind, begin, static_cast<std::uint32_t>(pos_ - begin));
    }
    return true;
}

void JsonReader::attach(std::uint32_t node) {
    if (frames_.empty()) {
        return;
    }
    Frame& parent = frames_.back();
    ++parent.count;
    if (!parent.building || parent.counting) {
        return;
    }
    if (parent.object) {
        pendingMembers_.push_back({parent.key, node, false});
    } else {
        pendingItems_.push_back(node);
    }
}

bool JsonReader::open(bool object) {
    Frame frame{object, true, pos_, 0, 0};
    const bool parentBuilding = frames_.empty() || frames_.back().building;
    if (!frames_.empty()) {
        Frame& parent = frames_.back();
        if (!parent.object && parent.counting && !keepCountedItems(parent)) {
            return false;
        }
        parent.scalarsOnly = false;
    }
    if (parentBuilding && frames_.size() >= static_cast<std::size_t>(JsonTree::MaxDepth)) {
        // The outermost value past the limit is kept as its text.
        frame.building = false;
        frame.node = addNode(Kind::TooDeep);
        attach(frame.node);
    } else if (parentBuilding) {
        frame.node = addNode(object ? Kind::Object : Kind::Array);
        attach(frame.node);
    } else {
        frame.building = false;
        frame.node = UINT32_MAX;
    }
    frame.pendingFrom = object ? pendingMembers_.size() : pendingItems_.size();
    frame.arenaFrom = tree_.arena_.size();
    frames_.push_back(frame);
    ++pos_;
    return true;
}

bool JsonReader::keepCountedItems(Frame& frame) {
    const std::size_t resume = pos_;
    pos_ = frame.start + 1;
    frame.counting = false;
    for (std::size_t i = 0; i < frame.count; ++i) {
        skipBlanks();
        std::uint32_t node = 0;
        bool isScalar = false;
        if (!readScalar(node, isScalar, true)) {
            return false;
        }
        pendingItems_.push_back(node);
        skipBlanks();
        ++pos_; // the comma
    }
    pos_ = resume;
    return true;
}

void JsonReader::closeObject(Frame& frame, Node& node) {
    const std::size_t count = pendingMembers_.size() - frame.pendingFrom;
    std::vector<JsonTree::StoredMember>& stored = tree_.stored_;
    node.begin = stored.size();
    const auto keyOf = [&](std::uint32_t keyNode) { return tree_.nodeText(tree_.nodes_[keyNode]); };
    if (count <= 8) {
        for (std::size_t i = frame.pendingFrom; i < pendingMembers_.size(); ++i) {
            const JsonTree::StoredMember& member = pendingMembers_[i];
            bool placed = false;
            for (std::size_t k = node.begin; k < stored.size(); ++k) {
                if (keyOf(stored[k].keyNode) == keyOf(member.keyNode)) {
                    stored[k].valueNode = member.valueNode;
                    stored[k].repeated = true;
                    placed = true;
                    break;
                }
            }
            if (!placed) {
                stored.push_back(member);
            }
        }
    } else {
        std::unordered_map<std::string_view, std::size_t> placed;
        placed.reserve(count);
        for (std::size_t i = frame.pendingFrom; i < pendingMembers_.size(); ++i) {
            const JsonTree::StoredMember& member = pendingMembers_[i];
            const auto [at, fresh] = placed.try_emplace(keyOf(member.keyNode), stored.size());
            if (fresh) {
                stored.push_back(member);
            } else {
                stored[at->second].valueNode = member.valueNode;
                stored[at->second].repeated = true;
            }
        }
    }
    node.size = static_cast<std::uint32_t>(stored.size() - node.begin);
    pendingMembers_.resize(frame.pendingFrom);
}

bool JsonReader::close() {
    Frame frame = frames_.back();
    frames_.pop_back();
    const std::size_t end = ++pos_;
    if (frame.node == UINT32_MAX) {
        return true;
    }
    Node& node = tree_.nodes_[frame.node];
    if (!frame.building) {
        node.begin = frame.start;
        node.size = static_cast<std::uint32_t>(end - frame.start);
    } else if (frame.object) {
        closeObject(frame, node);
    } else if (frame.counting) {
        node.kind = Kind::Scalars;
        node.begin = frame.start;
        node.size = static_cast<std::uint32_t>(end - frame.start);
    } else {
        node.begin = tree_.items_.size();
        node.size = static_cast<std::uint32_t>(pendingItems_.size() - frame.pendingFrom);
        tree_.items_.insert(tree_.items_.end(),
                            pendingItems_.begin() + static_cast<std::ptrdiff_t>(frame.pendingFrom),
                            pendingItems_.end());
        pendingItems_.resize(frame.pendingFrom);
    }
    return true;
}

void JsonReader::run() {
    if (text_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
    // What the reader waits for next.
    enum class Expect { Value, ValueOrEnd, KeyOrEnd, Key, Colon, CommaOrEnd };
    Expect expect = Expect::Value;
    std::size_t steps = 0;
    while (true) {
        if (cancelled_ && (++steps & 0xFFFF) == 0 && cancelled_->load(std::memory_order_relaxed)) {
            tree_.cancelled_ = true;
            fail("中止しました");
            return;
        }
        skipBlanks();
        if (atEnd()) {
            if (frames_.empty() && expect == Expect::CommaOrEnd) {
                return;
            }
            fail(tree_.nodes_.empty() && frames_.empty() ? "空の答えです"
                                                         : "JSON が途中で終わっています");
            return;
        }
        const char c = text_[pos_];
        switch (expect) {
        case Expect::ValueOrEnd:
            if (c == ']') {
                close();
                expect = Expect::CommaOrEnd;
                continue;
            }
            [[fallthrough]];
        case Expect::Value: {
            if ((c == '{' || c == '[') && !emptyContainer()) {
                if (!open(c == '{')) {
                    return;
                }
                expect = c == '{' ? Expect::KeyOrEnd : Expect::ValueOrEnd;
                continue;
            }
            Frame* parent = frames_.empty() ? nullptr : &frames_.back();
            const bool keep = !parent || (parent->building && !parent->counting);
            std::uint32_t node = 0;
            bool isScalar = false;
            if (!readScalar(node, isScalar, keep)) {
                return;
            }
            if (!isScalar) {
                fail("値があるべきところに予期しない文字があります");
                return;
            }
            if (keep) {
                attach(node);
            } else if (parent) {
                ++parent->count;
            }
            if (parent && parent->building && !parent->object && !parent->counting &&
                parent->scalarsOnly && parent->count > JsonTree::ScalarItemsLimit) {
                // A long run of scalars: only its text is kept from here on.
                parent->counting = true;
                tree_.nodes_.resize(parent->node + 1);
                tree_.arena_.resize(parent->arenaFrom);
                pendingItems_.resize(parent->pendingFrom);
            }
            expect = Expect::CommaOrEnd;
            continue;
        }
        case Expect::KeyOrEnd:
            if (c == '}') {
                close();
                expect = Expect::CommaOrEnd;
                continue;
            }
            [[fallthrough]];
        case Expect::Key: {
            if (c != '"') {
                fail("キーがあるべきところに予期しない文字があります");
                return;
            }
            Frame& frame = frames_.back();
            std::uint32_t key = 0;
            if (!readString(key, frame.building)) {
                return;
            }
            frame.key = key;
            expect = Expect::Colon;
            continue;
        }
        case Expect::Colon:
            if (c != ':') {
                fail("キーの後に「:」がありません");
                return;
            }
            ++pos_;
            expect = Expect::Value;
            continue;
        case Expect::CommaOrEnd:
            if (frames_.empty()) {
                fail("JSON の値の後に余分なデータがあります");
                return;
            }
            if (c == ',') {
                ++pos_;
                expect = frames_.back().object ? Expect::Key : Expect::Value;
                continue;
            }
            if (c == (frames_.back().object ? '}' : ']')) {
                close();
                continue;
            }
            fail("「,」か閉じ括弧があるべきところに予期しない文字があります");
            return;
        }
    }
}

JsonTree JsonTree::Parse(std::string_view text, const std::atomic<bool>* cancelled) {
    JsonTree tree;
    tree.text_ = text;
    JsonReader(tree, cancelled).run();
    if (!tree.ok()) {
        tree.nodes_.clear();
        tree.nodes_.push_back(Node{JsonRef::Kind::Null});
    }
    return tree;
}

std::string_view JsonTree::nodeText(const Node& node) const {
    const std::string_view from = node.arena ? std::string_view(arena_) : text_;
    return from.substr(node.begin, node.size);
}

JsonRef::Kind JsonRef::kind() const {
    return tree_->nodes_[index_].kind;
}

bool JsonRef::isScalar() const {
    const Kind k = kind();
    return k != Kind::Array && k != Kind::Object && k != Kind::Scalars && k != Kind::TooDeep;
}

std::string_view JsonRef::text() const {
    const JsonTree::Node& node = tree_->nodes_[index_];
    if (node.kind == Kind::Array || node.kind == Kind::Object) {
        return {};
    }
    return tree_->nodeText(node);
}

bool JsonRef::mended() const {
    return tree_->nodes_[index_].mended;
}

std::size_t JsonRef::size() const {
    const JsonTree::Node& node = tree_->nodes_[index_];
    return node.kind == Kind::Array || node.kind == Kind::Object ? node.size : 0;
}

JsonRef JsonRef::item(std::size_t i) const {
    return JsonRef(*tree_, tree_->items_[tree_->nodes_[index_].begin + i]);
}

JsonRef::Member JsonRef::member(std::size_t i) const {
    const JsonTree::StoredMember& stored = tree_->stored_[tree_->nodes_[index_].begin + i];
    return Member{tree_->nodeText(tree_->nodes_[stored.keyNode]), JsonRef(*tree_, stored.valueNode),
                  stored.repeated};
}

std::optional<JsonRef> JsonRef::find(std::string_view key) const {
    if (!isObject()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        const Member m = member(i);
        if (m.key == key) {
            return m.value;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> JsonRef::stringAt(std::string_view key) const {
    const std::optional<JsonRef> value = find(key);
    if (!value || !value->isString()) {
        return std::nullopt;
    }
    return value->text();
}

bool ScalarItems::next(std::string_view& item) {
    const auto blank = [&](std::size_t i) {
        return text_[i] == ' ' || text_[i] == '\n' || text_[i] == '\r' || text_[i] == '\t';
    };
    while (at_ < text_.size() && (blank(at_) || text_[at_] == ',')) {
        ++at_;
    }
    if (at_ + 1 >= text_.size()) {
        return false;
    }
    const std::size_t begin = at_;
    if (text_[at_] == '{' || text_[at_] == '[') {
        at_ = text_.find(text_[at_] == '{' ? '}' : ']', at_) + 1;
    } else if (text_[at_] == '"') {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            at_ += text_[at_] == '\\' ? 2u : 1u;
        }
        ++at_;
    } else {
        while (at_ + 1 < text_.size() && !blank(at_) && text_[at_] != ',') {
            ++at_;
        }
    }
    item = text_.substr(begin, at_ - begin);
    return true;
}

} // namespace brenmar
