#include "servers/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace brenmar {

bool WriteAll(int fd, TextView bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace brenmar
