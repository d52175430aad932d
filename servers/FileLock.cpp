#include "servers/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace brenmar {

FileLock::FileLock(const std::string& path) {
    const std::string lockPath = path + ".lock";
    const int fd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    constexpr int StepMs = 10;
    for (int waited = 0; waited <= MostWaitMs; waited += StepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        const timespec step{0, StepMs * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
    ::close(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace brenmar
