#pragma once

#include "whois/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brenmar::test {

// A fresh folder under /tmp, removed with everything in it. Others may search it, so a step
// run without root's rights still reaches the files.
class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/brenmar-servers-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        ::chmod(pattern, 0755);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string path(const std::string& name) const { return root_ + "/" + name; }

    void write(const std::string& name, const Text& bytes) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }

    Text read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Text(std::istreambuf_iterator<char>(in), {});
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  private:
    std::string root_;
};

// Permission bits do not stop root, and the tests run as root. A step that must meet them runs
// with the effective user and group of "nobody" while this object lives.
class WithoutRootRights {
  public:
    WithoutRootRights() {
        if (::geteuid() != 0) {
            bitsApply_ = true;
            return;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::setegid(nobody->pw_gid) != 0)
            return;
        if (::seteuid(nobody->pw_uid) != 0) {
            (void)::setegid(0);
            return;
        }
        dropped_ = true;
        bitsApply_ = true;
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;
    ~WithoutRootRights() {
        if (dropped_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }

    bool permissionBitsApply() const { return bitsApply_; }

  private:
    bool dropped_ = false;
    bool bitsApply_ = false;
};

// Names each test of a table after its row's `name`.
struct RowName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

} // namespace brenmar::test
