// The bootstrap parser: the first byte picks the file's kind, the rest is the file. Any bytes
// give a registry or an RdapError, and a registry answers every kind of match.
#include "rdap/BootstrapRegistry.h"
#include "rdap/RdapError.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto kind = static_cast<brenmar::BootstrapRegistry::Kind>(data[0] % 4);
    const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const auto registry = brenmar::BootstrapRegistry::Parse(json, kind, "fuzz.json");
        registry.matchDomain("example.com");
        registry.matchAutnum(64496);
        for (const char* address : {"192.0.2.1", "2001:db8::1", "0.0.0.0/0", "::/0"}) {
            registry.matchIp(*brenmar::ParseIpPrefix(address));
        }
    } catch (const brenmar::RdapError&) {
    }
    return 0;
}
