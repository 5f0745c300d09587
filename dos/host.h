// Inner helpers of the DOS stand-in shared by its source files.
#pragma once

#include "dos/dos.h"

#include <string>
#include <string_view>

// DOS error for a host errno; forWrite picks 101 for I/O errors, else 100.
int dosErrorFromErrno(int error, bool forWrite);
void setHostReason(std::string_view action, std::string_view hostPath, int error);
void setHostReasonText(std::string reason);

// The error planted for this operation on this DOS file, or 0 (and then the
// plant is used up). The operation is logged when a test asks; changed is a
// host path in the directory it changes (a power cut undoes what it did).
int takePlantedFailure(FileOperation operation, std::string_view dosName, std::string_view changed = {});
// Before a host read of up to size bytes at byte `at` of a DOS file: a
// planted read failure lets the bytes before its point come (size may
// shrink) and fails the read that reaches it (0 or the DOS error).
int plantedReadFault(std::string_view dosName, std::size_t at, std::size_t& size);

std::string upperCase(std::string_view text);
bool equalNoCase(std::string_view a, std::string_view b);
std::string lastComponent(std::string_view dosPath);
bool hasWildcard(std::string_view text);
// A name DOS could hold (8.3, DOS's characters).
bool isDosName(std::string_view name);

// A new file beside the target, ".NAME.vl<pid>-<n>" with NAME the last
// component of dosName (else of the target): the result holds an open
// descriptor, which holds the new file's lock until it has moved.
struct TempFile {
    int error = 0;
    int fd = -1;
    std::string path;
};
TempFile createTempBeside(const std::string& targetHostPath, std::string_view dosName = {});
// fsync, rename over the target, close (or keep as the lock this process
// holds on the target), fsync the directory. On failure the temp file is
// removed and the DOS error returned (the reason is kept).
int commitTemp(int& fd, std::string& tempPath, const std::string& targetHostPath, std::string_view dosName);
void discardTemp(int& fd, std::string& tempPath);
// The file a rewrite replaces: through a symbolic link to its target, so
// the link stays.
std::string replacedFile(const std::string& hostPath);
// A target that exists must be a file we may replace: 0 or the DOS error.
int checkReplaceable(const std::string& hostPath);
// A rewrite holds the lock of the file it replaces (a host file, as
// replacedFile gives it) until it is done: fd gets the lock's descriptor,
// or -1 when the file is missing, this process holds it already or the file
// system has no locks. Another process's lock is dosSharingViolation, with
// heldFileMessage as the reason.
int lockReplaced(const std::string& hostPath, std::string_view dosName, int& fd);
// Ends the lock lockReplaced took (fd becomes -1).
void releaseReplacedLock(int& fd);
// Writes all of it; 0 or the DOS error (a short write is a full disk).
int writeAll(int fd, const char* data, std::size_t size, std::string_view hostPath);
