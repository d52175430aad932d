#include "servers/FileReplacement.h"

#include "servers/FileDescriptor.h"
#include "servers/WriteAll.h"
#include "text/Exceptions.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace brenmar {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MostLinksFollowed = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path that the last of a chain of symbolic links names, whether or not something is
// there; empty when the chain does not end.
std::string LinkDestination(std::string path) {
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            return {};
        }
        const std::string named(target, static_cast<std::size_t>(length));
        path = named.front() == '/' ? named : FolderOf(path) + "/" + named;
    }
    return {};
}

// A new file beside the target, removed again unless it has taken the target's place.
class NewFile {
  public:
    // Throws EFCreateError(shownPath) when the folder does not take a new file.
    NewFile(const std::string& target, mode_t mode, const std::string& shownPath) {
        const std::string folder = FolderOf(target);
        const std::string name = target.substr(target.find_last_of('/') + 1);
        static std::mt19937 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + "/." + name + "." + std::to_string(random() % 1000000000) + ".new";
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            path_.clear();
            throw EFCreateError(shownPath);
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    int fd() const { return fd_; }

    // Writes, flushes and closes; false when any of it fails.
    bool fill(TextView bytes) {
        const bool written = WriteAll(fd_, bytes) && ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return written && closed;
    }

    // Puts the file in the target's place; false when it cannot.
    bool replace(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

// So that the rename itself survives a crash that follows it; the content is safe either way.
void FlushFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

} // namespace

void ReplaceFileContent(const std::string& path, TextView bytes, FileAccess access) {
    const std::string target = LinkDestination(path);
    if (target.empty()) {
        throw EFCreateError(path);
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        throw EFCreateError(path);
    }
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            throw EFCreateError(path);
        }
        // A file that the user may not write is not replaced behind its back either. The open
        // neither empties nor blocks, and it tells of access lists and read-only mounts too.
        const FileDescriptor probe(
            ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (probe.get() < 0) {
            throw EFCreateError(path);
        }
    }

    // A new file of its own gets the usual bits of the user's umask; a replacement starts
    // private and takes the bits of the file it replaces.
    const bool ownerOnly = access == FileAccess::OwnerOnly;
    NewFile file(target, exists || ownerOnly ? 0600 : 0666, path);
    if (exists) {
        // Owner first: changing it clears the set-user and set-group bits.
        if (::fchown(file.fd(), existing.st_uid, existing.st_gid) != 0) {
            // Only root may give a file away: the new one then belongs to this user.
        }
        ::fchmod(file.fd(), ownerOnly ? 0600 : existing.st_mode & 07777);
    }
    if (!file.fill(bytes)) {
        throw EWriteError();
    }
    if (!file.replace(target)) {
        throw EFCreateError(path);
    }
    FlushFolder(FolderOf(target));
}

} // namespace brenmar
