#include "servers/RegularFile.h"

#include <sys/stat.h>

namespace brenmar {

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace brenmar
