// A FIFO for tests of what must not block on one. Should the program under
// test hang opening or reading it anyway, the watchdog opens the other end
// after a second, so that the fault fails the test instead of hanging it.
//
//     FifoWatchdog fifo(dir / "WP2ADV.MNU");
//     ... run the program ...
//     EXPECT_FALSE(fifo.fired());
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::filesystem::path path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        thread_ = std::thread([this] {
            for (int i = 0; i < 100 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done_) return;
            fired_ = true;
            // A blocked open for reading returns once a writer comes, and
            // its reads end when the writer goes.
            for (int i = 0; i < 100 && !done_; ++i) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoWatchdog() { stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool made() const { return made_; }
    // Stops the watchdog; true when it had to step in.
    bool fired() {
        stop();
        return fired_;
    }

private:
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};
