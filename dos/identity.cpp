// File identity: device, inode, size and modification time to the
// nanosecond, with a hash of the bytes where the stamp cannot tell.

#include "dos/dos.h"

#include <cerrno>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stamp this close to now may be shared by a later write in the same
// tick (FAT keeps two seconds).
constexpr std::int64_t racySeconds = 2;

std::string hostPathOf(std::string_view dosPath) {
    const HostPath where = resolveDosPath(dosPath, true);
    return where.error == dosOk ? where.path : std::string();
}

// The standard library's hash of each 64 KiB piece, the pieces chained:
// several bytes a cycle, and only ever compared within one run.
bool hashFile(const std::string& hostPath, std::uint64_t& hash) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    hash = 14695981039346656037ull;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        const std::size_t piece =
            std::hash<std::string_view>{}(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        hash = (hash ^ piece) * 1099511628211ull;
    }
    ::close(fd);
    return true;
}

FileIdentity statIdentity(const std::string& hostPath) {
    FileIdentity identity;
    struct stat info {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &info) != 0) return identity;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    identity.nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return identity;
}

bool sameStamp(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists != b.exists) return false;
    return !a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                         a.seconds == b.seconds && a.nanoseconds == b.nanoseconds);
}

}  // namespace

FileIdentity fileIdentity(std::string_view dosPath) {
    const std::string hostPath = hostPathOf(dosPath);
    FileIdentity identity = statIdentity(hostPath);
    if (!identity.exists) return identity;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (identity.seconds > static_cast<std::int64_t>(now.tv_sec) - racySeconds)
        identity.hashed = hashFile(hostPath, identity.hash);
    return identity;
}

bool sameFileAsRemembered(std::string_view dosPath, const FileIdentity& remembered) {
    const std::string hostPath = hostPathOf(dosPath);
    const FileIdentity now = statIdentity(hostPath);
    if (!sameStamp(now, remembered)) return false;
    if (!remembered.hashed) return true;
    std::uint64_t hash = 0;
    return hashFile(hostPath, hash) && hash == remembered.hash;
}
