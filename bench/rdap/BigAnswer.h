#pragma once

#include <string>

namespace brenmar::bench {

// A domain answer of about `bytes` bytes: notices, events and many contact entities, each with
// a full vCard, links, events, a remark and a member the renderer has no label for.
inline std::string BigAnswer(std::size_t bytes) {
    std::string json =
        R"({"rdapConformance":["rdap_level_0","redacted"],"objectClassName":"domain",)"
        R"("ldhName":"example.com","status":["active"],"entities":[)";
    for (int i = 0; json.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) {
            json += ",";
        }
        json += R"({"objectClassName":"entity","handle":"H)" + n +
                R"(","roles":["technical"],"vcardArray":["vcard",[["version",{},"text","4.0"],)"
                R"(["fn",{},"text","Contact )" +
                n + R"("],["org",{"type":"work"},"text","Org )" + n +
                R"("],["adr",{},"text",["","Suite )" + n +
                R"(","1 Example St","City","ST","12345","JP"]],)"
                R"(["tel",{"type":["voice"]},"uri","tel:+81.312345678"],)"
                R"(["email",{},"text","c)" +
                n +
                R"(@example.jp"]]],)"
                R"("events":[{"eventAction":"last changed","eventDate":"2026-01-01T00:00:00Z"}],)"
                R"("links":[{"rel":"self","href":"https://rdap.example/entity/H)" +
                n +
                R"(","type":"application/rdap+json"}],)"
                R"("remarks":[{"title":"Note","description":["Line one","Line two"]}],)"
                R"("x_extra":{"flag":true}})";
    }
    json += R"(],"events":[{"eventAction":"registration","eventDate":"2000-01-01T00:00:00Z"}]})";
    return json;
}

// A domain answer holding one object of `keys` members, each a short string.
inline std::string ManyKeysAnswer(std::size_t keys) {
    std::string json = R"({"objectClassName":"domain","x":{)";
    for (std::size_t i = 0; i < keys; ++i) {
        json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
    }
    return json + "}}";
}

// A domain answer of about `bytes` bytes, nearly all one array of one-digit numbers.
inline std::string NumbersAnswer(std::size_t bytes) {
    std::string json = R"({"objectClassName":"domain","x":[1)";
    json.reserve(bytes + 16);
    while (json.size() < bytes) {
        json += ",1";
    }
    return json + "]}";
}

} // namespace brenmar::bench
