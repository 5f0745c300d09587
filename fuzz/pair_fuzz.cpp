// Any bytes as the record of a pending pair that a killed process left:
// settling the directory never fails, moves only files that were there
// (nothing is made up or lost beyond the leftovers), and touches nothing
// outside it. In the bytes, "%D" stands for the directory, "%O" for another
// one beside it and "%P" for the dead process.
#include "fuzz/harness.h"

#include <map>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files filesIn(const std::string& directory) {
    Files files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const Bytes bytes = readBytes(entry.path().string());
        files[entry.path().filename().string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

void put(const std::string& path, std::string_view bytes) {
    writeBytes(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

const std::string& deadProcess() {
    static const std::string pid = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return std::to_string(child);
    }();
    return pid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headlessReset();
    const std::string directory = scratchFile("set"), outside = scratchFile("other");
    const std::string& dead = deadProcess();
    fs::remove_all(directory);
    fs::remove_all(outside);
    fs::create_directories(directory);
    fs::create_directories(outside);
    put(directory + "/SET.MNU", "oldM");
    put(directory + "/SET.HGS", "oldH");
    put(directory + "/SAFE.TXT", "safe");
    put(directory + "/.SET.MNU.vl" + dead + "-1", "newM");
    put(directory + "/.SET.HGS.vl" + dead + "-2", "newH");
    put(outside + "/KEEP.TXT", "keep");
    put(outside + "/.KEEP.TXT.vl" + dead + "-1", "lost");

    std::string record;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::string_view rest = bytes.substr(k);
        if (rest.starts_with("%D"))
            record += directory;
        else if (rest.starts_with("%O"))
            record += outside;
        else if (rest.starts_with("%P"))
            record += dead;
        else {
            record += bytes[k];
            continue;
        }
        ++k;
    }
    const std::string recordName = ".SET.MNU.vl" + dead + "-pair";
    put(directory + "/" + recordName, record);
    const Files before = filesIn(directory), outsideBefore = filesIn(outside);

    finishInterruptedRewrites(directory);

    FUZZ_CHECK(filesIn(outside) == outsideBefore);
    const Files after = filesIn(directory);
    for (const auto& [name, content] : after) {
        // The record itself stays only when a rename failed; every other
        // file holds bytes that one of the files there held.
        if (name == recordName) continue;
        bool held = false;
        for (const auto& [was, bytesThere] : before)
            held = held || (bytesThere == content && was != recordName);
        FUZZ_CHECK(held);
    }
    // The three files stay, old or new.
    for (const char* name : {"SET.MNU", "SET.HGS", "SAFE.TXT"}) FUZZ_CHECK(after.count(name) == 1);
    return 0;
}
