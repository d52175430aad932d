#pragma once

#include "tests/support/WithoutRootRights.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Names each test of a table after its row's `name`.
struct RowName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

} // namespace brenmar::test
