#include "rdap/JsonTree.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace brenmar {
namespace {

using Json = nlohmann::ordered_json;

class TreeBuilder final : public nlohmann::json_sax<Json> {
  public:
    Json root;

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool val) override { return value(Json(val)); }
    bool number_integer(number_integer_t val) override { return value(Json(val)); }
    bool number_unsigned(number_unsigned_t val) override { return value(Json(val)); }
    bool number_float(number_float_t val, const string_t& /*text*/) override {
        return value(Json(val));
    }
    bool string(string_t& val) override { return value(Json(std::move(val))); }
    bool binary(binary_t& val) override { return value(Json::binary(std::move(val))); }
    bool start_object(std::size_t /*elements*/) override { return open(); }
    bool key(string_t& val) override {
        open_[depth_ - 1].keys.push_back(std::move(val));
        return true;
    }
    bool end_object() override {
        Open& members = open_[--depth_];
        Json object = Json::object();
        auto& map = object.get_ref<Json::object_t&>();
        map.reserve(members.keys.size());
        for (std::size_t i = 0; i < members.keys.size(); ++i) {
            const auto same = [&](const auto& member) { return member.first == members.keys[i]; };
            if (const auto found = std::find_if(map.begin(), map.end(), same); found != map.end()) {
                found->second = std::move(members.values[i]);
            } else {
                map.emplace_back(std::move(members.keys[i]), std::move(members.values[i]));
            }
        }
        members.keys.clear();
        members.values.clear();
        return value(std::move(object));
    }
    bool start_array(std::size_t /*elements*/) override { return open(); }
    bool end_array() override {
        std::vector<Json>& values = open_[--depth_].values;
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(values.size());
        std::move(values.begin(), values.end(), std::back_inserter(items));
        values.clear();
        return value(std::move(array));
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& /*ex*/) override {
        return false;
    }

  private:
    // An object or array still open: its values so far, and an object's keys beside them.
    struct Open {
        std::vector<string_t> keys;
        std::vector<Json> values;
    };

    bool open() {
        if (depth_ == open_.size()) {
            open_.emplace_back();
        }
        ++depth_;
        return true;
    }

    bool value(Json&& val) {
        if (depth_ == 0) {
            root = std::move(val);
        } else {
            open_[depth_ - 1].values.push_back(std::move(val));
        }
        return true;
    }

    // The objects and arrays open at each depth, [0, depth_); the ones past it keep their
    // buffers for the next object or array at that depth.
    std::vector<Open> open_;
    std::size_t depth_ = 0;
};

} // namespace

nlohmann::ordered_json ParseJsonTree(std::string_view text) {
    TreeBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        return Json(Json::value_t::discarded);
    }
    return std::move(builder.root);
}

} // namespace brenmar
