#pragma once

#include <string>

namespace brenmar {

// An exclusive advisory lock (flock) for a file that several running copies of the program
// read, change and write: each holds it from its read to its write, so that none writes over
// what another wrote meanwhile. The lock is taken on the folder that holds the file, which
// outlives every replacement of the file and adds nothing to the folder. Waits at most
// `MostWaitMs` for a copy that holds it; without the lock (no such folder, a copy that hangs)
// the caller goes on unlocked, as before there was a lock.
class FileLock {
  public:
    static constexpr int MostWaitMs = 2000;

    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

} // namespace brenmar
