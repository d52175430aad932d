#include "rdap/BootstrapSet.h"

#include "rdap/RdapError.h"
#include "text/Exceptions.h"
#include "text/WholeFile.h"

#include <filesystem>

namespace brenmar {

namespace {

// The whole content of the regular file at `path`, or nothing when there is none or it cannot be
// read: either way the registry is taken from the next place.
std::optional<std::string> ReadRegistryFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    try {
        return ReadWholeFile(path);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace

BootstrapSet BootstrapSet::Load(const std::string& userFolder, const std::string& shippedFolder) {
    BootstrapSet set;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        const auto kind = static_cast<BootstrapRegistry::Kind>(i);
        const std::string userPath = userFolder + "/" + FileNames[i];
        std::error_code noSize;
        const std::uintmax_t userSize = std::filesystem::file_size(userPath, noSize);
        if (!noSize && userSize > MaxFileBytes) {
            set.problems_.push_back("RDAP ブートストラップ " + userPath +
                                    " は 8 MiB を超えるため読みません");
        } else if (const auto user = ReadRegistryFile(userPath)) {
            try {
                set.registries_[i] = BootstrapRegistry::Parse(*user, kind, userPath);
                continue;
            } catch (const RdapError& error) {
                set.problems_.emplace_back(error.what());
            }
        }
        const std::string shippedPath = shippedFolder + "/" + FileNames[i];
        if (const auto shipped = ReadRegistryFile(shippedPath)) {
            try {
                set.registries_[i] = BootstrapRegistry::Parse(*shipped, kind, shippedPath);
            } catch (const RdapError& error) {
                set.problems_.emplace_back(error.what());
            }
        } else {
            set.problems_.push_back("RDAP ブートストラップ " + shippedPath + " がありません");
        }
    }
    return set;
}

std::array<BootstrapCache::Stamp, 8> BootstrapCache::stamps() const {
    std::array<Stamp, 8> stamps;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const std::string& folder = i < 4 ? userFolder_ : shippedFolder_;
        const std::filesystem::path path =
            std::filesystem::path(folder) / BootstrapSet::FileNames[i % 4];
        std::error_code error;
        const auto written = std::filesystem::last_write_time(path, error);
        if (error) {
            continue;
        }
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        stamps[i] = {true, written, error ? 0 : size};
    }
    return stamps;
}

const BootstrapSet& BootstrapCache::current() {
    const std::array<Stamp, 8> now = stamps();
    if (!set_ || now != stamps_) {
        set_ = BootstrapSet::Load(userFolder_, shippedFolder_);
        stamps_ = now;
    }
    return *set_;
}

void BootstrapSet::setRegistry(BootstrapRegistry registry) {
    const auto index = static_cast<std::size_t>(registry.kind());
    registries_[index] = std::move(registry);
}

std::optional<RdapService> BootstrapSet::find(const RdapQuery& query) const {
    using Kind = BootstrapRegistry::Kind;
    switch (query.kind) {
    case RdapQuery::Kind::Domain:
        if (const auto& dns = registry(Kind::Dns)) {
            return dns->matchDomain(query.aLabel);
        }
        break;
    case RdapQuery::Kind::Ip:
        if (const auto& ip = registry(query.prefix.v6 ? Kind::Ipv6 : Kind::Ipv4)) {
            return ip->matchIp(query.prefix);
        }
        break;
    case RdapQuery::Kind::Autnum:
        if (const auto& asn = registry(Kind::Asn)) {
            return asn->matchAutnum(query.autnum);
        }
        break;
    case RdapQuery::Kind::Entity:
        break;
    }
    return std::nullopt;
}

} // namespace brenmar
