// End-to-end test support: runs a program in a detached tmux session of
// exactly 80 x 25 on a private server, types into it and reads its screen.
//
//     TmuxSession session(std::string(getenv("VL_BIN")) + "/vlset",
//                         {{"VLPATH", dir}}, dir);
//     ASSERT_TRUE(session.waitFor("Setup Utility"));
//     session.sendKeys({"Down", "Enter"});
//     session.sendText("hello");
//     session.sendHex("1b 5b 3c 30 3b 31 30 3b 35 4d");   // raw bytes
//     session.sendMouse(10, 5, buttonLeft, true);          // SGR report
//     std::string text = session.capture();                // 25 rows
//     auto status = session.waitForExit();                 // exit code
//     kill(session.pid(), SIGTERM);        // with a command "exec program ..."
//
// The server is killed and its socket removed when the session object goes
// out of scope (a TmuxServer alone does the same for a server of its own).
#pragma once

#include "tests/support/shell.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

struct TmuxResult {
    int status = -1;     // exit status of the tmux client
    std::string output;  // its standard output
};

// Runs tmux with the given arguments (no shell in between).
inline TmuxResult runTmux(const std::vector<std::string>& arguments) {
    TmuxResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, 0);
            dup2(devNull, 2);
        }
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        static char tmuxName[] = "tmux";
        argv.push_back(tmuxName);
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp("tmux", argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A private tmux server on a socket in the temporary directory (not tmux's
// shared socket directory): ended, and its socket removed, with the object.
class TmuxServer {
public:
    TmuxServer() {
        static int counter = 0;
        name_ = "velmora-tmux-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        socket_ = (std::filesystem::temp_directory_path() / name_).string();
        std::remove(socket_.c_str());
    }
    ~TmuxServer() {
        runTmux({"-S", socket_, "kill-server"});
        std::remove(socket_.c_str());
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // A name for this server's files.
    const std::string& name() const { return name_; }
    const std::string& socket() const { return socket_; }
    // Any tmux command on this server.
    TmuxResult tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"-S", socket_});
        return runTmux(arguments);
    }

private:
    std::string name_;
    std::string socket_;
};

class TmuxSession {
public:
    // command is a shell command line; environment entries are added to the
    // environment the tmux server passes on; workingDirectory "" keeps ours.
    explicit TmuxSession(const std::string& command,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         const std::string& workingDirectory = "") {
        base_ = server_.socket();
        for (const char* suffix : {".pid", ".status", ".status.new"}) std::remove((base_ + suffix).c_str());
        // The command's shell notes its process id; the pane's shell notes
        // how it ended (128 + the signal when a signal ended it).
        std::string line = "env";
        for (const auto& [name, value] : environment) line.append(" ").append(shellQuote(name + "=" + value));
        line += " sh -c " + shellQuote("echo $$ > " + base_ + ".pid; " + command);
        line += "; echo $? > " + base_ + ".status.new; mv " + base_ + ".status.new " + base_ + ".status";
        // Options in a file of their own: one an older tmux lacks is only
        // reported. An empty dead-pane message keeps the last screen in place.
        config_ = base_ + ".conf";
        if (std::FILE* file = std::fopen(config_.c_str(), "w")) {
            std::fputs(
                "set -g remain-on-exit on\nset -g status off\nset -g escape-time 10\n"
                "set -g default-shell /bin/sh\n"
                "set -g remain-on-exit-format \"\"\n",
                file);
            std::fclose(file);
        }
        std::vector<std::string> arguments = {"-f", config_, "new-session", "-d", "-x",
                                              "80", "-y",    "25",          "-s", "test"};
        if (!workingDirectory.empty()) {
            arguments.push_back("-c");
            arguments.push_back(workingDirectory);
        }
        arguments.push_back(line);
        started_ = server_.tmux(arguments).status == 0;
    }
    ~TmuxSession() {
        for (const char* suffix : {".conf", ".pid", ".status", ".status.new"})
            std::remove((base_ + suffix).c_str());
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    const std::string& socket() const { return server_.socket(); }

    // Any tmux command on this server, e.g. {"resize-window", "-x", "60"}.
    TmuxResult tmux(std::vector<std::string> arguments) const { return server_.tmux(std::move(arguments)); }

    // Literal text, each character typed as it is.
    void sendText(std::string_view text) const { tmux({"send-keys", "-t", "test", "-l", std::string(text)}); }
    // tmux key names: "Enter", "Escape", "Up", "F1", "M-p", "C-c", "BSpace"...
    void sendKeys(std::initializer_list<std::string> names) const {
        std::vector<std::string> arguments = {"send-keys", "-t", "test"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        tmux(arguments);
    }
    // Raw bytes as hex, separated by blanks: "1b 5b 41".
    void sendHex(std::string_view hexBytes) const {
        std::vector<std::string> arguments = {"send-keys", "-t", "test", "-H"};
        std::size_t at = 0;
        while (at < hexBytes.size()) {
            std::size_t end = hexBytes.find(' ', at);
            if (end == std::string_view::npos) end = hexBytes.size();
            if (end > at) arguments.emplace_back(hexBytes.substr(at, end - at));
            at = end + 1;
        }
        tmux(arguments);
    }
    // Raw bytes as they are.
    void sendBytes(std::string_view bytes) const {
        std::string hex;
        char part[4];
        for (unsigned char c : bytes) {
            std::snprintf(part, sizeof part, "%02x ", c);
            hex += part;
        }
        sendHex(hex);
    }
    // An SGR mouse report (column, row 1-based). button: 1 left, 2 right,
    // 4 centre; press false sends the release; motion true a motion report
    // with that button held (button 0: motion without a button).
    void sendMouse(int column, int row, unsigned button, bool press, bool motion = false) const {
        int code = button == 2 ? 2 : button == 4 ? 1 : button == 1 ? 0 : 3;
        if (motion) code += 32;
        std::string report = "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
                             std::to_string(row) + (press || motion ? "M" : "m");
        sendBytes(report);
    }
    void click(int column, int row, unsigned button = 1) const {
        sendMouse(column, row, button, true);
        sendMouse(column, row, button, false);
    }

    // The pane's text, one line per row, trailing blanks cut by tmux;
    // attributes true adds the escape sequences of colours and attributes.
    std::string capture(bool attributes = false) const {
        std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "test"};
        if (attributes) arguments.push_back("-e");
        return tmux(arguments).output;
    }
    // Row 1..25 of the pane's text.
    std::string row(int number) const {
        std::string text = capture();
        std::size_t at = 0;
        for (int r = 1; r < number && at != std::string::npos; ++r) {
            at = text.find('\n', at);
            if (at != std::string::npos) ++at;
        }
        if (at == std::string::npos || at >= text.size()) return "";
        std::size_t end = text.find('\n', at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // A tmux format of the pane, e.g. "#{cursor_x}", "#{alternate_on}".
    std::string format(const std::string& expression) const {
        std::string value = tmux({"display-message", "-p", "-t", "test", expression}).output;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    // Polls the pane until it shows text; false after timeoutMs.
    bool waitFor(std::string_view text, int timeoutMs = 5000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (capture().find(text) != std::string::npos) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Polls until the pane no longer shows text; false after timeoutMs.
    bool waitForGone(std::string_view text, int timeoutMs = 5000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (capture().find(text) == std::string::npos) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool exited() const { return !readFile(base_ + ".status").empty(); }
    // The process id of the command's shell; a command that starts with
    // "exec program" makes it the program's.
    int pid() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        for (;;) {
            const int pid = std::atoi(readFile(base_ + ".pid").c_str());
            if (pid > 1) return pid;
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Waits for the command to end: its exit status, or 128 + the signal
    // that ended it; nothing after timeoutMs.
    std::optional<int> waitForExit(int timeoutMs = 10000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::string status = readFile(base_ + ".status");
            if (!status.empty()) return std::atoi(status.c_str());
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    static std::string readFile(const std::string& path) {
        std::string text;
        if (std::FILE* file = std::fopen(path.c_str(), "r")) {
            char buffer[256];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
            std::fclose(file);
        }
        return text;
    }

    TmuxServer server_;  // first made, last gone: the files below are removed before the server ends
    std::string base_;
    std::string config_;
    bool started_ = false;
};
