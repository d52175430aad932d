#pragma once

#include "rdap/BootstrapRegistry.h"
#include "rdap/RdapQuery.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brenmar {

// IANA's four bootstrap files as the program uses them: each from the user's copy where there is
// a readable one, else from the snapshot shipped with the program.
class BootstrapSet {
  public:
    // The file names, in the order of BootstrapRegistry::Kind.
    static constexpr std::array<const char*, 4> FileNames = {"dns.json", "ipv4.json", "ipv6.json",
                                                             "asn.json"};
    // A file past this size is not read: IANA's largest is well under a megabyte.
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{8} * 1024 * 1024;

    // Reads "<folder>/dns.json" and the others, each from `userFolder` when it holds that file
    // and it reads as a bootstrap file, else from `shippedFolder`. A user's copy that does not
    // read or is past MaxFileBytes, and a kind that neither folder has, leave a message in
    // problems().
    static BootstrapSet Load(const std::string& userFolder, const std::string& shippedFolder);

    // The service for a query of kind Ip, Autnum or Domain; nothing when the registry names
    // none (or has no file for that kind).
    std::optional<RdapService> find(const RdapQuery& query) const;

    const std::optional<BootstrapRegistry>& registry(BootstrapRegistry::Kind kind) const {
        return registries_[static_cast<std::size_t>(kind)];
    }
    void setRegistry(BootstrapRegistry registry);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::array<std::optional<BootstrapRegistry>, 4> registries_;
    std::vector<std::string> problems_;
};

// The bootstrap set as its files stand: read at the first use, and again only when one of the
// files in either folder has changed (its time, its size, or whether it is there).
class BootstrapCache {
  public:
    BootstrapCache(std::string userFolder, std::string shippedFolder)
        : userFolder_(std::move(userFolder)), shippedFolder_(std::move(shippedFolder)) {}
    const BootstrapSet& current();

  private:
    struct Stamp {
        bool present = false;
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::array<Stamp, 8> stamps() const;

    std::string userFolder_;
    std::string shippedFolder_;
    std::array<Stamp, 8> stamps_;
    std::optional<BootstrapSet> set_;
};

} // namespace brenmar
