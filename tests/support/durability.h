// What durability needs of the file operations a save performs, as read
// from the fault seam's log, and a run in a child process that the seam may
// kill or cut the power of.
#pragma once

#include "dos/dos.h"

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

inline const char* operationName(FileOperation operation) {
    switch (operation) {
    case FileOperation::create:
        return "create";
    case FileOperation::open:
        return "open";
    case FileOperation::read:
        return "read";
    case FileOperation::write:
        return "write";
    case FileOperation::flush:
        return "flush";
    case FileOperation::rename:
        return "rename";
    case FileOperation::erase:
        return "erase";
    case FileOperation::flushDirectory:
        return "flushDirectory";
    }
    return "?";
}

inline void PrintTo(const LoggedFileOperation& op, std::ostream* out) {
    *out << operationName(op.operation) << " " << op.file;
}

// "create X, write X, ..." with repeated writes of one file shown once.
inline std::string describeLog(const std::vector<LoggedFileOperation>& log) {
    std::string text;
    for (std::size_t k = 0; k < log.size(); ++k) {
        if (k > 0 && log[k].operation == FileOperation::write && log[k] == log[k - 1]) continue;
        text += (text.empty() ? "" : ", ") + std::string(operationName(log[k].operation)) + " " + log[k].file;
    }
    return text;
}

// The order that makes every file old or new after a power cut anywhere,
// and a finished save survive one: a new file flushed after its last write
// and before the rename that puts it in place; the directory flushed after
// every rename, before the log ends and, for a pair, before its record is
// removed; the record of a pair flushed before the pair's first rename.
// Empty when the log keeps to it, else what breaks it.
inline std::string orderProblems(const std::vector<LoggedFileOperation>& log) {
    std::string problems;
    const auto problem = [&](std::size_t at, const std::string& what) {
        problems += "operation " + std::to_string(at + 1) + " (" + operationName(log[at].operation) + " " +
                    log[at].file + "): " + what + "\n";
    };
    bool recordOpen = false, recordFlushed = false, renamedSinceFlush = false;
    for (std::size_t k = 0; k < log.size(); ++k) {
        const LoggedFileOperation& op = log[k];
        const bool record = op.file == "PAIR";
        switch (op.operation) {
        case FileOperation::rename: {
            // Back to this file's last create: a flush after its last write.
            bool flushed = false, written = false;
            for (std::size_t j = k; j-- > 0;) {
                if (log[j].file != op.file) continue;
                if (log[j].operation == FileOperation::create) break;
                if (log[j].operation == FileOperation::flush && !written) flushed = true;
                if (log[j].operation == FileOperation::write && !flushed) written = true;
            }
            if (!flushed) problem(k, "the new file was not flushed before its rename");
            if (recordOpen && !recordFlushed) problem(k, "the record of the pair was not flushed before");
            renamedSinceFlush = true;
            break;
        }
        case FileOperation::flushDirectory:
            renamedSinceFlush = false;
            break;
        case FileOperation::create:
            if (record) recordOpen = true, recordFlushed = false;
            break;
        case FileOperation::flush:
            if (record) recordFlushed = true;
            break;
        case FileOperation::erase:
            if (record && renamedSinceFlush)
                problem(k, "the renames were not flushed before the record goes");
            if (record) recordOpen = false;
            break;
        default:
            break;
        }
    }
    if (renamedSinceFlush) problems += "the last rename was never flushed\n";
    return problems;
}

// Runs inChild in a child process, which then ends with status 0; the
// child's wait status.
inline int statusOfChild(const std::function<void()>& inChild) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        try {
            inChild();
        } catch (...) {}
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

inline bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
