// The data files an editor screen holds while it has their contents: our
// lock on each, so that no other of our programs replaces them meanwhile,
// and what each was when the screen read it, so that a file that another
// program changed, replaced or removed is not replaced without asking.
//
//     HeldFiles held;
//     if (!holdFiles(held, {headingFile, menuFile})) return 1;  // told who has them
//     ... read the files, edit ...
//     if (!mayReplace(held[1])) ...;   // asked, and the user said N
//     ... write held[1].path ...
//     rememberFile(held[1]);           // only when the screen stays open
#pragma once

#include "dos/dos.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct HeldFile {
    std::string path;       // DOS path
    FileLock lock;          // none while the file does not exist
    FileIdentity identity;  // as it was just before the screen read it
};
// Released by clearing.
using HeldFiles = std::vector<HeldFile>;

// A screen's files released when it is left, however it is left (a run-time
// error included, which tests survive).
struct ReleasedOnLeaving {
    HeldFiles& files;
    explicit ReleasedOnLeaving(HeldFiles& held) : files(held) {}
    ReleasedOnLeaving(const ReleasedOnLeaving&) = delete;
    ReleasedOnLeaving& operator=(const ReleasedOnLeaving&) = delete;
    ~ReleasedOnLeaving() { files.clear(); }
};

// Takes the lock of every file and remembers what each is: call it before
// the screen reads them. When another of our processes holds one, a message
// window names the file and that process, and nothing is held: false.
// It never waits for a lock.
bool holdFiles(HeldFiles& held, std::initializer_list<std::string_view> paths);
// Before the screen replaces the file: true when it is still the one read,
// else the user is asked whether to replace it anyway. Our lock moves to the
// file there now; when another of our programs holds that one, the user is
// told so and it is not replaced.
bool mayReplace(HeldFile& file);
// The same for each file in turn, until one is refused.
bool mayReplaceAll(HeldFiles& files);
// The message window that names a file another of our processes holds,
// until a key or a button.
void showHeldFile(std::string_view dosPath, long holder);
// After the screen wrote the file and stays open: what it is now, and its
// lock when the screen has just made it.
void rememberFile(HeldFile& file);
