// Running the text tool's commands in a test: files in, text and messages out.
#pragma once

#include "tests/support/script.h"
#include "tests/support/shell.h"
#include "tools/vltext/vltext.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

using Bytes = std::string;

// Binary mode passes the bytes unchanged. A file that cannot be opened gives an empty string.
inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the bytes are in the file before a command run next reads it.
inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// What a command printed, and its exit status.
struct Printed {
    int status = -1;
    std::string out, err;
};

struct Capture {
    // The buffers and lengths have to be declared before the streams: members are initialized in
    // order, and open_memstream stores through these addresses.
    char* outBuffer = nullptr;
    char* errBuffer = nullptr;
    std::size_t outLength = 0, errLength = 0;
    std::FILE* out = open_memstream(&outBuffer, &outLength);
    std::FILE* err = open_memstream(&errBuffer, &errLength);
    Capture() = default;
    // A copy would free the same buffers twice, and the streams write to this object's members.
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Also when the command ended the program by throwing, before finish.
    ~Capture() {
        // fclose may still write to the buffers, so it must come before free.
        close();
        std::free(outBuffer);
        std::free(errBuffer);
    }
    void close() {
        if (out != nullptr) std::fclose(out);
        if (err != nullptr) std::fclose(err);
        // The nulls let the destructor call close again after finish.
        out = err = nullptr;
    }
    Printed finish(int status) {
        // The buffers and lengths are valid only after a flush or close, so the strings are made
        // afterwards. Passing the lengths keeps zero bytes in the output.
        close();
        return Printed{status, std::string(outBuffer, outLength), std::string(errBuffer, errLength)};
    }
};

inline Printed dump(const std::vector<std::string>& paths) {
    Capture c;
    const int status = dumpFiles(paths, c.out, c.err);
    return c.finish(status);
}

inline Printed build(const std::vector<std::string>& texts, const std::filesystem::path& directory) {
    // buildFiles gets only the stream for messages, so out stays empty.
    Capture c;
    const int status = buildFiles(texts, directory.string(), c.err);
    return c.finish(status);
}

inline Printed check(const std::filesystem::path& directory) {
    Capture c;
    const int status = checkDirectory(directory.string(), c.out, c.err);
    return c.finish(status);
}

// A text written into dir under name, for build.
inline std::string textFile(const std::filesystem::path& dir, const std::string& name,
                            const std::string& text) {
    const std::filesystem::path path = dir / name;
    writeFile(path, text);
    return path.string();
}

inline std::filesystem::path demoDirectory() { return std::filesystem::path(VL_BUILD_DIR) / "demo"; }

inline std::string bin(const char* program) { return std::string(VL_BIN_DIR) + "/" + program; }

// git in a repository of its own, with git's own and the user's
// configuration left out.
inline Ran gitIn(const std::filesystem::path& repo, const std::string& command) {
    return runCommandWithErrors(
        "cd '" + repo.string() +
        "' && export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_AUTHOR_NAME=t "
        "GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t && git " +
        command);
}

// A repository with the merge driver set up as the README says.
inline Ran initMergeRepository(const std::filesystem::path& repo) {
    return gitIn(repo,
                 "init -q -b main && git config merge.velmora.name 'Velmora data files' && "
                 "git config merge.velmora.driver '" +
                     bin("vltext") + " merge %O %A %B %P' && git add . && git commit -qm base");
}
