#include "setup/kit/heldfiles.h"

#include "setup/kit/kit.h"

#include <algorithm>
#include <string>

namespace {

constexpr int messageRow = 12;

// Messages name the file as the user knows it in the data directory.
std::string fileNameOf(std::string_view dosPath) {
    const std::size_t cut = dosPath.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1));
}

// A window over rows messageRow onwards, as wide as its longest line plus a
// blank either side, centred; the lines are written in the interior colours.
WindowHandle showMessageWindow(const std::vector<std::string>& lines, int& textColumn) {
    std::size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    width = std::min<std::size_t>(width + 2, screenColumns - 2);
    const int left = (screenColumns - static_cast<int>(width)) / 2 + 1;
    const int bottom = messageRow + static_cast<int>(lines.size()) - 1;
    WindowHandle window = createComponentWindow(left, messageRow, left + static_cast<int>(width) - 1, bottom);
    showHidden(window);
    textColumn = left + 1;
    for (std::size_t k = 0; k < lines.size(); ++k)
        writeInPair(textColumn, messageRow + static_cast<int>(k), componentWindowShortcuts, lines[k]);
    return window;
}

}  // namespace

void showHeldFile(std::string_view dosPath, long holder) {
    int textColumn = 0;
    WindowHandle window = showMessageWindow({heldFileMessage(fileNameOf(dosPath), holder)}, textColumn);
    waitForMessage(true);
    destroyHidden(window);
}

bool holdFiles(HeldFiles& held, std::initializer_list<std::string_view> paths) {
    held.clear();
    for (std::string_view path : paths) {
        LockAttempt attempt = tryLockFile(path);
        if (!attempt.taken) {
            held.clear();
            showHeldFile(path, attempt.holder);
            return false;
        }
        held.push_back(HeldFile{.path = std::string(path), .lock = std::move(attempt.lock), .identity = {}});
    }
    // Remembered once every lock is ours: no other of our programs changes
    // them between the two.
    for (HeldFile& file : held) file.identity = fileIdentity(file.path);
    return true;
}

bool mayReplace(HeldFile& file) {
    if (sameFileAsRemembered(file.path, file.identity)) return true;
    // Our lock may be on the file that a rename took away: it goes to the
    // file there now, unless another of our programs has taken that one.
    file.lock = FileLock();
    LockAttempt attempt = tryLockFile(file.path);
    if (!attempt.taken) {
        showHeldFile(file.path, attempt.holder);
        return false;
    }
    file.lock = std::move(attempt.lock);
    const std::string name = fileNameOf(file.path);
    const bool removed = file.identity.exists && !FileExists(file.path);
    const std::string question = removed ? "Write it again? ( / )" : "Replace it? ( / )";
    int textColumn = 0;
    WindowHandle window = showMessageWindow(
        {name + (removed ? " was removed" : " was changed") + " by another program since it was opened.",
         question},
        textColumn);
    const int row = messageRow + 1;
    const int yesColumn = textColumn + static_cast<int>(question.size()) - 4;
    const int noColumn = yesColumn + 2;
    writeInPair(textColumn, row, componentWindowInterior, question);
    writeShortcutInPair(yesColumn, row, componentWindowShortcuts, componentWindowInterior, "Y");
    writeShortcutInPair(noColumn, row, componentWindowShortcuts, componentWindowInterior, "N");
    const bool replace = askYesNo(row, yesColumn, noColumn);
    destroyHidden(window);
    return replace;
}

bool mayReplaceAll(HeldFiles& files) {
    return std::all_of(files.begin(), files.end(), [](HeldFile& file) { return mayReplace(file); });
}

void rememberFile(HeldFile& file) {
    if (file.lock.id == 0) file.lock = tryLockFile(file.path).lock;
    file.identity = fileIdentity(file.path);
}
