// The terminal device: /dev/tty in raw mode on the alternate screen, with
// mouse reports, put back as it was found however the program ends.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int defaultEscDelayMs = 40;

struct HeldText {
    int fd;
    std::string text;
};

struct TerminalDevice {
    bool capabilitiesKnown = false;
    TerminalCapabilities caps;
    int escDelayMs = defaultEscDelayMs;

    int tty = -1;
    bool screenUp = false;
    // Mouse reports only for a program that resets the mouse: they keep the
    // terminal's own text selection from working.
    bool mouseWanted = false;
    bool mouseReporting = false;
    bool exitHandlerSet = false;
    TerminalShadow shadow;
    InputDecoder decoder;
    Clock::time_point escDeadline;
    ScreenModel lastModel;

    int columns = screenColumns, rows = screenRows;
    bool tooSmall = false;
    bool tooSmallShown = false;

    std::vector<HeldText> heldOutput;
    int savedStderr = -1;  // the real standard error while fd 2 is held
    int strayFile = -1;    // what was written to fd 2 meanwhile
};

TerminalDevice device;

// ---- What the signal handlers use (set up before the screen goes up) -------

// Every signal whose default action ends the process, so that none leaves
// the terminal raw; the real-time signals are added where these are used.
// SIGINT (Ctrl-C) is taken where the program waits for input instead.
constexpr int terminateSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,   SIGXCPU, SIGXFSZ,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int otherSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};

volatile sig_atomic_t screenActive = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t redrawRequested = 0;
volatile sig_atomic_t heldBusy = 0;
volatile sig_atomic_t continued = 0;  // SIGCONT came since the last SIGTSTP
volatile sig_atomic_t interruptPending = 0;
// Set once the screen is being put back: the program is ending, and how no
// longer depends on a Ctrl-C.
volatile sig_atomic_t ending = 0;
int signalTty = -1;
int wakePipe[2] = {-1, -1};
struct termios savedTermios;
struct termios rawTermios;
char enterBytes[160];
std::size_t enterLength = 0;
char restoreBytes[160];
std::size_t restoreLength = 0;
// Real-time signals end the program as the others do, where there are any.
int firstRealtimeSignal() {
#ifdef SIGRTMIN
    return SIGRTMIN;
#else
    return 1;
#endif
}
int lastRealtimeSignal() {
#ifdef SIGRTMAX
    return SIGRTMAX;
#else
    return 0;
#endif
}
#ifdef _NSIG
constexpr int signalSlots = _NSIG;
#else
constexpr int signalSlots = 129;  // the BSDs number theirs up to 128
#endif
struct sigaction previousActions[signalSlots];

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

void writeAll(int fd, std::string_view text) { writeAll(fd, text.data(), text.size()); }

// Everything below up to the handlers is safe in a signal handler.
void leaveScreenNow() {
    writeAll(signalTty, restoreBytes, restoreLength);
    tcsetattr(signalTty, TCSADRAIN, &savedTermios);
}

void releaseHeldOutputNow() {
    if (device.savedStderr >= 0) {
        dup2(device.savedStderr, 2);
        if (device.strayFile >= 0 && lseek(device.strayFile, 0, SEEK_SET) == 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = read(device.strayFile, buffer, sizeof buffer)) > 0)
                writeAll(2, buffer, static_cast<std::size_t>(n));
        }
    }
    if (heldBusy == 0)
        for (const HeldText& h : device.heldOutput) writeAll(h.fd, h.text.data(), h.text.size());
}

void onTerminate(int) {
    // The handler was reset on entry; the raised signal ends the program
    // once the handler returns.
    const int savedErrno = errno;
    if (screenActive != 0) {
        screenActive = 0;
        leaveScreenNow();
        releaseHeldOutputNow();
    }
    errno = savedErrno;
}

void onTerminateSignal(int sig) {
    onTerminate(sig);
    raise(sig);
}

// The program ends at its next wait for input. A second interrupt before
// then (a program that no longer waits) ends it at once.
void onInterrupt(int sig) {
    const int savedErrno = errno;
    if (ending != 0) {
        // The work is done: the ending stands.
    } else if (interruptPending != 0) {
        onTerminate(sig);
        signal(sig, SIG_DFL);
        raise(sig);
    } else {
        interruptPending = 1;
        if (wakePipe[1] >= 0) (void)!write(wakePipe[1], "i", 1);
    }
    errno = savedErrno;
}

void onContinue(int);

void onStop(int) {
    const int savedErrno = errno;
    continued = 0;
    if (screenActive != 0) leaveScreenNow();
    struct sigaction ours;
    sigaction(SIGTSTP, nullptr, &ours);
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued: SIGCONT has put the screen back. The kernel drops the stop
    // of a session leader (an orphaned group): then the screen comes back now.
    if (continued == 0) onContinue(SIGCONT);
    sigaction(SIGTSTP, &ours, nullptr);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    continued = 1;
    if (screenActive != 0) {
        tcsetattr(signalTty, TCSADRAIN, &rawTermios);
        writeAll(signalTty, enterBytes, enterLength);
        redrawRequested = 1;
        if (wakePipe[1] >= 0) (void)!write(wakePipe[1], "c", 1);
    }
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    resized = 1;
    if (wakePipe[1] >= 0) (void)!write(wakePipe[1], "w", 1);
    errno = savedErrno;
}

// ---- Set-up -------------------------------------------------------------------

constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";

void appendBytes(char* buffer, std::size_t& length, std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof restoreBytes - length);
    std::memcpy(buffer + length, text.data(), n);
    length += n;
}

// The colours of TERM's compiled terminfo entry, looked for where ncurses
// looks: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an empty part meaning the
// system's places), then the system's places; -1 when none is found.
int terminfoColours(const char* term) {
    if (term == nullptr || *term == '\0' || std::strchr(term, '/') != nullptr) return -1;
    std::vector<std::string> directories;
    const auto addSystem = [&directories] {
        for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"})
            directories.emplace_back(d);
    };
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0')
        directories.emplace_back(own);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        directories.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
        std::string_view rest = list;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view part = rest.substr(0, colon);
            if (part.empty())
                addSystem();
            else
                directories.emplace_back(part);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    addSystem();
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& directory : directories) {
        // Linux keeps entries under their first letter, macOS under its code.
        for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
            const std::string path = directory + "/" + sub + "/" + term;
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            std::string compiled;
            char buffer[4096];
            ssize_t n;
            while (compiled.size() < 65536 && (n = read(fd, buffer, sizeof buffer)) > 0)
                compiled.append(buffer, static_cast<std::size_t>(n));
            close(fd);
            return terminfoColourCount(compiled);
        }
    }
    return -1;
}

void ensureCapabilities() {
    if (device.capabilitiesKnown) return;
    device.capabilitiesKnown = true;
    const char* term = std::getenv("TERM");
    device.caps =
        capabilitiesFor(term, std::getenv("COLORTERM"), std::getenv("NO_COLOR"), std::getenv("LC_ALL"),
                        std::getenv("LC_CTYPE"), std::getenv("LANG"), terminfoColours(term),
                        std::getenv("VLPALETTE"), std::getenv("XTERM_VERSION"), std::getenv("MLTERM"));
    if (const char* delay = std::getenv("ESCDELAY"); delay != nullptr && *delay != '\0') {
        char* end = nullptr;
        const long ms = std::strtol(delay, &end, 10);
        if (end != delay && ms >= 0) device.escDelayMs = static_cast<int>(std::min(ms, 2000L));
    }
}

int positiveEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && n > 0 && n < 10000 ? static_cast<int>(n) : 0;
}

void querySize() {
    winsize ws{};
    int columns = 0, rows = 0;
    if (ioctl(device.tty, TIOCGWINSZ, &ws) == 0) {
        columns = ws.ws_col;
        rows = ws.ws_row;
    }
    if (columns == 0 && rows == 0) {
        columns = screenColumns;
        rows = screenRows;
    }
    if (const int c = positiveEnvironment("COLUMNS")) columns = c;
    if (const int r = positiveEnvironment("LINES")) rows = r;
    device.columns = columns;
    device.rows = rows;
    device.tooSmall = columns < screenColumns || rows < screenRows;
}

void blockSignals(sigset_t& old) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : terminateSignals) sigaddset(&set, s);
    for (int s = firstRealtimeSignal(); s <= lastRealtimeSignal(); ++s) sigaddset(&set, s);
    for (int s : otherSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old);
}

// One write per frame, not cut by a signal that writes bytes of its own.
void writeFrame(std::string_view bytes) {
    if (bytes.empty()) return;
    sigset_t old;
    blockSignals(old);
    writeAll(device.tty, bytes);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void installHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, &previousActions[sig]);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (previousActions[sig].sa_handler == SIG_IGN) sigaction(sig, &previousActions[sig], nullptr);
}

void shutdownAtExit() {
    if (device.screenUp) deviceShutdown(device.lastModel);
}

bool openTerminal() {
    if (device.tty >= 0) return true;
    device.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (device.tty < 0 && isatty(0)) device.tty = fcntl(0, F_DUPFD_CLOEXEC, 3);
    if (device.tty >= 0 && !isatty(device.tty)) {
        close(device.tty);
        device.tty = -1;
    }
    return device.tty >= 0;
}

// Holds what is written to fd 2 in an unnamed file until the screen is left.
void holdStandardError() {
    int file = -1;
#ifdef O_TMPFILE
    file = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (file < 0) {
        // POSIX: a named file, unlinked at once.
        char name[] = "/tmp/velmora-stderr-XXXXXX";
        file = mkstemp(name);
        if (file >= 0) {
            unlink(name);
            fcntl(file, F_SETFD, FD_CLOEXEC);
        }
    }
    if (file < 0) return;
    const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) {
        close(file);
        return;
    }
    device.savedStderr = saved;
    device.strayFile = file;
    dup2(file, 2);
}

void restoreStandardError() {
    if (device.savedStderr < 0) return;
    dup2(device.savedStderr, 2);
    close(device.savedStderr);
    device.savedStderr = -1;
}

void writeStrayStandardError() {
    if (device.strayFile < 0) return;
    if (lseek(device.strayFile, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(device.strayFile, buffer, sizeof buffer)) > 0)
            writeAll(2, buffer, static_cast<std::size_t>(n));
    }
    close(device.strayFile);
    device.strayFile = -1;
}

// The modes the screen sets, and their undoing in the reverse order.
void buildModeBytes(bool mouse) {
    device.mouseReporting = mouse;
    enterLength = restoreLength = 0;
    appendBytes(enterBytes, enterLength, "\x1b[?1049h\x1b[?7l");
    if (mouse) appendBytes(enterBytes, enterLength, mouseOn);
    appendBytes(enterBytes, enterLength, "\x1b[?1036h");
    appendBytes(restoreBytes, restoreLength, "\x1b[0m\x1b(B\x1b[?25h");
    if (device.caps.cursorShape) appendBytes(restoreBytes, restoreLength, "\x1b[0 q");
    appendBytes(restoreBytes, restoreLength, "\x1b[?1036l");
    if (mouse) appendBytes(restoreBytes, restoreLength, "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l");
    appendBytes(restoreBytes, restoreLength, "\x1b[?7h\x1b[?1049l");
}

bool startScreen() {
    if (device.screenUp) return true;
    ensureCapabilities();
    if (!openTerminal()) return false;
    if (tcgetattr(device.tty, &savedTermios) != 0) return false;
    rawTermios = savedTermios;
    // Raw, but Ctrl+C and Ctrl+Z stay the terminal's: SIGINT ends the
    // program, SIGTSTP suspends it, as in any full-screen program. Ctrl+\ is
    // a key. Nothing queued is flushed, so no frame is cut before the modes
    // are undone.
    rawTermios.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    rawTermios.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    rawTermios.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    rawTermios.c_lflag |= ISIG | NOFLSH;
    rawTermios.c_cc[VINTR] = 0x03;
    rawTermios.c_cc[VSUSP] = 0x1A;
    rawTermios.c_cc[VQUIT] = _POSIX_VDISABLE;
    rawTermios.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    rawTermios.c_cflag |= CS8;
    rawTermios.c_cc[VMIN] = 1;
    rawTermios.c_cc[VTIME] = 0;

    buildModeBytes(device.caps.mouse && device.mouseWanted);

    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    signalTty = device.tty;

    sigset_t old;
    blockSignals(old);
    for (int s : terminateSignals) installHandler(s, onTerminateSignal, SA_RESETHAND);
    for (int s = firstRealtimeSignal(); s <= lastRealtimeSignal(); ++s)
        installHandler(s, onTerminateSignal, SA_RESETHAND);
    for (int s : crashSignals) installHandler(s, onTerminateSignal, SA_RESETHAND);
    ending = 0;
    installHandler(SIGINT, onInterrupt, SA_RESTART);
    installHandler(SIGTSTP, onStop, SA_RESTART);
    installHandler(SIGCONT, onContinue, SA_RESTART);
    installHandler(SIGWINCH, onResize, SA_RESTART);
    if (!device.exitHandlerSet) {
        device.exitHandlerSet = true;
        std::atexit(shutdownAtExit);
    }
    tcsetattr(device.tty, TCSADRAIN, &rawTermios);
    writeAll(device.tty, enterBytes, enterLength);
    holdStandardError();
    device.screenUp = true;
    screenActive = 1;
    sigprocmask(SIG_SETMASK, &old, nullptr);

    device.shadow = TerminalShadow{};
    device.decoder = InputDecoder{};
    device.decoder.utf8 = device.caps.utf8;
    device.tooSmallShown = false;
    resized = 0;
    redrawRequested = 0;
    querySize();
    return true;
}

// Shows the last model (or the request for a larger window).
void refresh() {
    if (device.tooSmall) {
        device.shadow.valid = false;
        if (!device.tooSmallShown) writeFrame(renderTooSmall(device.columns, device.rows, device.caps.utf8));
        device.tooSmallShown = true;
        return;
    }
    device.tooSmallShown = false;
    writeFrame(renderFrame(device.shadow, device.lastModel, device.caps));
}

// Applies what the signal handlers noted; true when the screen must be redrawn.
bool takeSignals() {
    bool changed = false;
    if (resized != 0) {
        resized = 0;
        const bool wasSmall = device.tooSmall;
        const int oldColumns = device.columns, oldRows = device.rows;
        querySize();
        if (wasSmall != device.tooSmall || oldColumns != device.columns || oldRows != device.rows) {
            device.shadow.valid = false;
            device.tooSmallShown = false;
            changed = true;
        }
    }
    if (redrawRequested != 0) {
        redrawRequested = 0;
        device.shadow.valid = false;
        device.tooSmallShown = false;
        changed = true;
    }
    return changed;
}

void drainWakePipe() {
    char buffer[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {}
}

// Input that arrived. While the window is too small the user cannot see
// what keys and clicks would do: they are dropped, not done later unseen.
bool deliver(std::vector<InputEvent>& arrived, std::vector<InputEvent>& events) {
    if (arrived.empty()) return false;
    if (device.tooSmall) {
        arrived.clear();
        return false;
    }
    events.insert(events.end(), arrived.begin(), arrived.end());
    arrived.clear();
    return true;
}

int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    // Round up so that the wait never ends just before its time.
    return left <= 0 ? 0 : static_cast<int>(left) + 1;
}

// Drops what the terminal still sends (mouse reports in flight) before the
// shell gets the terminal back.
void drainInput() {
    const auto until = Clock::now() + std::chrono::milliseconds(200);
    char buffer[1024];
    for (;;) {
        pollfd p{device.tty, POLLIN, 0};
        const int wait = std::min(30, millisecondsUntil(until));
        if (wait <= 0 || poll(&p, 1, wait) <= 0) break;
        if (read(device.tty, buffer, sizeof buffer) <= 0) break;
    }
    tcflush(device.tty, TCIFLUSH);
}

}  // namespace

void devicePresent(const ScreenModel& model) {
    device.lastModel = model;
    if (!device.screenUp) {
        if (!model.drawn || !startScreen()) return;
    }
    takeSignals();
    refresh();
}

bool deviceWait(int timeoutMs, std::vector<InputEvent>& events) {
    if (!device.screenUp) {
        if (timeoutMs == 0) return false;
        if (!startScreen()) {
            if (timeoutMs > 0) {
                usleep(static_cast<useconds_t>(timeoutMs) * 1000);
                return false;
            }
            static constexpr char message[] = "This program needs a terminal.\n";
            writeAll(2, message, sizeof message - 1);
            throw TerminalGone{1};
        }
        refresh();
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::vector<InputEvent> arrived;
    // SIGINT stays blocked from the look at interruptPending until ppoll
    // waits, so that one coming in between ends that wait at once: the
    // program acts on it there, not at the next key (the wake pipe alone
    // would leave that gap when it could not be made).
    sigset_t interrupt, unblocked;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    for (;;) {
        sigprocmask(SIG_BLOCK, &interrupt, &unblocked);
        if (interruptPending != 0) {
            sigprocmask(SIG_SETMASK, &unblocked, nullptr);
            return false;
        }
        if (takeSignals()) refresh();
        int wait = timeoutMs < 0 ? -1 : millisecondsUntil(deadline);
        if (decoderWaiting(device.decoder)) {
            const int esc = millisecondsUntil(device.escDeadline);
            wait = wait < 0 ? esc : std::min(wait, esc);
        }
        pollfd fds[2] = {{device.tty, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        const timespec waitTime{wait / 1000, (wait % 1000) * 1000000L};
        const int ready = ppoll(fds, wakePipe[0] >= 0 ? 2 : 1, wait < 0 ? nullptr : &waitTime, &unblocked);
        const int pollError = errno;
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        if (ready < 0) {
            if (pollError == EINTR) continue;
            return false;
        }
        if (ready == 0) {
            if (decoderWaiting(device.decoder) && Clock::now() >= device.escDeadline) {
                decodeTimeout(device.decoder, arrived);
                if (deliver(arrived, events)) return true;
            }
            if (timeoutMs >= 0 && Clock::now() >= deadline) return false;
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) drainWakePipe();
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[4096];
            const ssize_t n = read(device.tty, buffer, sizeof buffer);
            if (n > 0) {
                decodeInput(device.decoder, std::string_view(buffer, static_cast<std::size_t>(n)), arrived);
                if (decoderWaiting(device.decoder))
                    device.escDeadline = Clock::now() + std::chrono::milliseconds(device.escDelayMs);
                if (deliver(arrived, events)) return true;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal has gone away: SIGHUP ends the program, or,
                // where it is ignored (nohup), the program ends as if by it.
                raise(SIGHUP);
                deviceShutdown(device.lastModel);
                throw TerminalGone{128 + SIGHUP};
            }
        }
        if (timeoutMs == 0) return false;
    }
}

// Three buttons on every terminal that speaks xterm's mouse protocol; none on
// the Linux console (gpm is not used), dumb and pre-colour terminals.
unsigned deviceMouseButtons() {
    ensureCapabilities();
    if (!device.caps.mouse) return 0;
    device.mouseWanted = true;
    if (device.screenUp && !device.mouseReporting) {
        sigset_t old;
        blockSignals(old);
        buildModeBytes(true);
        writeAll(device.tty, mouseOn);
        sigprocmask(SIG_SETMASK, &old, nullptr);
    }
    return 3;
}

void deviceMouseMoveTo(int, int) {
    // A terminal cannot move the pointer; the core keeps the position.
}

bool deviceMonochrome() {
    ensureCapabilities();
    return device.caps.colours == ColourDepth::none;
}

bool deviceInterrupted() {
    if (interruptPending == 0) return false;
    interruptPending = 0;
    return true;
}

bool deviceHasTerminal() { return device.screenUp || openTerminal(); }

void deviceBell() {
    if (device.screenUp || openTerminal()) writeAll(device.tty, "\a", 1);
}

void deviceWriteStandardOutput(std::string_view text) {
    if (!device.screenUp) {
        writeAll(1, text);
        return;
    }
    heldBusy = 1;
    device.heldOutput.push_back({1, std::string(text)});
    heldBusy = 0;
}

void deviceWriteStandardError(std::string_view text) {
    if (!device.screenUp) {
        writeAll(2, text);
        return;
    }
    heldBusy = 1;
    device.heldOutput.push_back({2, std::string(text)});
    heldBusy = 0;
}

void deviceShutdown(const ScreenModel& model) {
    if (!device.screenUp) return;
    sigset_t old;
    blockSignals(old);
    screenActive = 0;
    ending = 1;
    writeAll(device.tty, restoreBytes, restoreLength);
    drainInput();
    tcsetattr(device.tty, TCSADRAIN, &savedTermios);
    for (int s : terminateSignals) sigaction(s, &previousActions[s], nullptr);
    for (int s = firstRealtimeSignal(); s <= lastRealtimeSignal(); ++s)
        sigaction(s, &previousActions[s], nullptr);
    for (int s : crashSignals) sigaction(s, &previousActions[s], nullptr);
    // SIGINT keeps its handler, which now ignores it, to the end of the process.
    for (int s : otherSignals)
        if (s != SIGINT) sigaction(s, &previousActions[s], nullptr);
    device.screenUp = false;
    restoreStandardError();
    // What stayed on the screen, then what the program wrote meanwhile.
    if (device.caps.alternateScreen) {
        writeAll(device.tty, finalScreenText(model, device.caps.utf8));
    } else {
        // The screen itself stays: the shell goes on below its cursor row.
        const int row = std::clamp(model.cursorRow, 1, std::min(screenRows, device.rows));
        writeAll(device.tty, "\x1b[" + std::to_string(row) + ";1H\r\n");
    }
    heldBusy = 1;
    std::vector<HeldText> heldOutput = std::move(device.heldOutput);
    device.heldOutput.clear();
    heldBusy = 0;
    for (const HeldText& h : heldOutput) writeAll(h.fd, h.text);
    writeStrayStandardError();
    close(device.tty);
    device.tty = -1;
    signalTty = -1;
    resized = 0;
    redrawRequested = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}
