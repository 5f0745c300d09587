// Stand-in for a resident VL.EXE, for tests.
//
//   vl_standin_resident [--refuse-unhook | --silent | --stay] [--peer-uid UID]
//                       [--lifetime SECONDS] [SIGNATURE]
//
// Listens on residentSocketPath(SIGNATURE) (default TORVANEX3; the runtime
// directory follows XDG_RUNTIME_DIR of its environment). When listening it
// prints "READY <pid>" and a line feed on standard output.
//   (default)        UNHOOK -> "SEGMENT <pid>"; FREE -> "OK", then it ends.
//   --refuse-unhook  UNHOOK -> "SEGMENT 0"; FREE -> "NO".
//   --silent         reads requests, never answers.
//   --stay           like the default, but after "OK" it neither ends nor
//                    closes the connection.
//   --peer-uid UID   (as root) runs as UID from listening on, so a client
//                    sees a resident of another user.
//   --lifetime S     ends by itself after S seconds (default 120).
// SIGTERM ends it. On its end it removes the socket when it can.

#include "dos/dos.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Mode { normal, refuseUnhook, silent, stay };

volatile std::sig_atomic_t stopRequested = 0;
void onTerminate(int) { stopRequested = 1; }

bool sendLine(int fd, const std::string& line) {
    std::string text = line + "\n";
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Serves one client until it hangs up; true when the resident is to end.
bool serve(int client, Mode mode) {
    std::string line;
    for (;;) {
        pollfd waiting{client, POLLIN, 0};
        int ready = ::poll(&waiting, 1, 200);
        if (stopRequested) return true;
        if (ready <= 0) continue;
        char c = 0;
        if (::recv(client, &c, 1, 0) <= 0) return false;
        if (c != '\n') {
            line += c;
            continue;
        }
        std::string request;
        request.swap(line);
        if (mode == Mode::silent) continue;
        if (request == "UNHOOK") {
            sendLine(client,
                     mode == Mode::refuseUnhook ? "SEGMENT 0" : "SEGMENT " + std::to_string(::getpid()));
        } else if (request == "FREE") {
            if (mode == Mode::refuseUnhook) {
                sendLine(client, "NO");
            } else {
                sendLine(client, "OK");
                if (mode == Mode::normal) return true;
                // --stay: keep the connection open and never end.
                while (!stopRequested) ::pause();
                return true;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Mode mode = Mode::normal;
    long peerUid = -1;
    int lifetime = 120;
    std::string signature = "TORVANEX3";
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--refuse-unhook")
            mode = Mode::refuseUnhook;
        else if (argument == "--silent")
            mode = Mode::silent;
        else if (argument == "--stay")
            mode = Mode::stay;
        else if (argument == "--peer-uid" && i + 1 < argc)
            peerUid = std::strtol(argv[++i], nullptr, 10);
        else if (argument == "--lifetime" && i + 1 < argc)
            lifetime = std::atoi(argv[++i]);
        else if (!argument.empty() && argument[0] != '-')
            signature = argument;
        else {
            std::fprintf(stderr, "vl_standin_resident: unknown option %s\n", argument.c_str());
            return 2;
        }
    }

    struct sigaction action {};
    action.sa_handler = onTerminate;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGALRM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string path = residentSocketPath(signature);
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "vl_standin_resident: no usable runtime directory\n");
        return 1;
    }
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ::unlink(path.c_str());
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("vl_standin_resident: bind");
        return 1;
    }
    // Peer credentials are those in force when listen() is called.
    if (peerUid >= 0 &&
        (::setgid(static_cast<gid_t>(peerUid)) != 0 || ::setuid(static_cast<uid_t>(peerUid)) != 0)) {
        std::perror("vl_standin_resident: setuid");
        return 1;
    }
    if (::listen(listener, 8) != 0) {
        std::perror("vl_standin_resident: listen");
        return 1;
    }
    std::printf("READY %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    ::alarm(static_cast<unsigned>(lifetime > 0 ? lifetime : 120));

    bool done = false;
    while (!done && !stopRequested) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 200) <= 0) continue;
        int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        done = serve(client, mode);
        if (done) {
            // Gone from "memory": the socket first, then the connection.
            ::unlink(path.c_str());
            ::close(listener);
        }
        ::close(client);
    }
    ::unlink(path.c_str());
    return 0;
}
