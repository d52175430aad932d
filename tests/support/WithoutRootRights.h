#pragma once

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace brenmar::test {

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
            RegainOrStop(::setegid(0));
            return;
        }
        dropped_ = true;
        bitsApply_ = true;
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;
    ~WithoutRootRights() {
        if (dropped_) {
            RegainOrStop(::seteuid(0));
            RegainOrStop(::setegid(0));
        }
    }

    bool permissionBitsApply() const { return bitsApply_; }

  private:
    // A test that could not take root's rights back would go on testing the wrong thing.
    static void RegainOrStop(int result) {
        if (result != 0) {
            std::abort();
        }
    }

    bool dropped_ = false;
    bool bitsApply_ = false;
};

} // namespace brenmar::test
