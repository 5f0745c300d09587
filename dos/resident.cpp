// The resident-program convention: the resident listens on a Unix stream
// socket named by its signature in the user's runtime directory and answers
// one-line requests ("UNHOOK" -> "SEGMENT n", "FREE" -> "OK", then it ends).

#include "dos/dos.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Talks to a resident program over its socket, as the side that asks. UnhookResident connects,
// sends its request and parks the open connection in unhooked under the segment it was told;
// FreeProgramMemory takes that connection out again to finish the removal, so it works only for a
// segment UnhookResident has returned. A Connection owns its descriptor and closes it when
// destroyed, so an early return also hangs up. Waits for answers are limited by residentWaits.
struct Connection {
    int fd = -1;
    Connection() = default;
    explicit Connection(int descriptor) : fd(descriptor) {}
    Connection(Connection&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = other.fd;
            other.fd = -1;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (fd >= 0) ::close(fd);
    }
};

// Residents that agreed to be removed, by segment, until they are freed.
std::map<unsigned, Connection> unhooked;

Connection connectResident(std::string_view signature) {
    const std::string path = residentSocketPath(signature);
    sockaddr_un address{};
    // The path must be shorter than sun_path so that a terminating zero fits; the zeroed address
    // supplies it.
    if (path.empty() || path.size() >= sizeof address.sun_path) return {};
    // Not blocking while connecting: a resident that stopped accepting must
    // not hang us once its queue is full.
    Connection connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (connection.fd < 0) return {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(connection.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    ::fcntl(connection.fd, F_SETFL, ::fcntl(connection.fd, F_GETFL) & ~O_NONBLOCK);
    // Only a resident of this user counts.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection.fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
        return {};
    return connection;
}

bool sendLine(const Connection& connection, std::string_view line) {
    std::string text = std::string(line) + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a resident that has gone away into an error return instead of a
        // SIGPIPE that would end this process. send may take only part of the text, hence the
        // loop.
        ssize_t sent = ::send(connection.fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

enum class Got { line, closed, timeout };

// One line (without its end) within the time left until deadline.
Got readLine(const Connection& connection, std::chrono::steady_clock::time_point deadline,
             std::string& line) {
    line.clear();
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // Must come before poll, which would wait without limit on a negative time. Less than a
        // whole millisecond left counts as timed out.
        if (left.count() <= 0) return Got::timeout;
        pollfd waiting{connection.fd, POLLIN, 0};
        int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Got::timeout;
        // Reading one byte at a time leaves whatever follows the newline in the socket for the
        // next call, so no buffer has to be carried over.
        char c = 0;
        ssize_t got = ::recv(connection.fd, &c, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        // A receive error counts as closed too. line keeps any unfinished text, which
        // FreeProgramMemory looks at.
        if (got <= 0) return Got::closed;
        if (c == '\n') return Got::line;
        // Longer lines are cut at 256 characters but still read to their end, so the next call
        // starts on a new line.
        if (line.size() < 256) line += c;
    }
}

}  // namespace

ResidentWaits residentWaits;

std::string residentRuntimeDirectory(std::string_view xdgRuntimeDir, std::string_view fallback) {
    const uid_t user = ::getuid();
    struct stat info {};
    if (!xdgRuntimeDir.empty()) {
        std::string xdg(xdgRuntimeDir);
        if (::stat(xdg.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user) return xdg;
    }
    std::string directory(fallback);
    // mkdir's mode is reduced by the umask, so chmod sets it exactly, and only on a directory made
    // just now.
    if (::mkdir(directory.c_str(), 0700) == 0) ::chmod(directory.c_str(), 0700);
    // lstat, so a symbolic link under this name is refused. The directory may have existed before,
    // so it must belong to this user and not be writable by group or others.
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return directory;
}

std::string residentSocketPath(std::string_view signature) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string directory = residentRuntimeDirectory(xdg ? xdg : "", "/tmp/vl-" + std::to_string(::getuid()));
    if (directory.empty()) return {};
    return directory + "/" + std::string(signature);
}

// The connection is a temporary and closes at once; the resident sees a caller that sends nothing.
bool FindResident(std::string_view signature) { return connectResident(signature).fd >= 0; }

unsigned UnhookResident(std::string_view signature) {
    Connection connection = connectResident(signature);
    if (connection.fd < 0 || !sendLine(connection, "UNHOOK")) return 0;
    std::string line;
    if (readLine(connection,
                 std::chrono::steady_clock::now() + std::chrono::milliseconds(residentWaits.answerMs),
                 line) != Got::line)
        return 0;
    constexpr std::string_view answer = "SEGMENT ";
    // A line shorter than the prefix compares unequal, so past this point the offset into line is
    // valid.
    if (line.compare(0, answer.size(), answer) != 0) return 0;
    char* end = nullptr;
    unsigned long segment = std::strtoul(line.c_str() + answer.size(), &end, 10);
    // "SEGMENT 4096" gives 4096, while "SEGMENT 12x" fails because parsing stops at the x. Zero is
    // refused since it is this function's failure value, and the upper limit keeps the cast from
    // cutting the number.
    if (end == line.c_str() + answer.size() || *end != '\0' || segment == 0 || segment > 0xFFFFFFFFul)
        return 0;
    // If the same segment was already waiting, the assignment closes its older connection.
    unhooked[static_cast<unsigned>(segment)] = std::move(connection);
    return static_cast<unsigned>(segment);
}

int FreeProgramMemory(unsigned segment, bool /*checkVectors: the resident checks its own*/) {
    auto found = unhooked.find(segment);
    if (found == unhooked.end()) return dosInvalidBlock;
    // Taken out of the map before anything is sent, so whatever the outcome, a second call for
    // this segment returns dosInvalidBlock.
    Connection connection = std::move(found->second);
    unhooked.erase(found);
    if (!sendLine(connection, "FREE")) return dosInvalidBlock;
    // Freed means: it said OK (or nothing) and its end closed the connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(residentWaits.endMs);
    std::string line;
    // One deadline covers all the lines, so an "OK" does not extend the wait: a resident that says
    // it but keeps the connection open past the deadline still yields dosAccessDenied.
    for (;;) {
        Got got = readLine(connection, deadline, line);
        // Each readLine clears line first, so text here is an unfinished line cut off by the
        // close, and that counts as a refusal.
        if (got == Got::closed) return line.empty() ? dosOk : dosAccessDenied;
        if (got == Got::timeout || line != "OK") return dosAccessDenied;
    }
}
