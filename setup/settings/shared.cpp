#include "setup/settings/settings.h"

#include "dos/dos.h"
#include "setup/kit/heldfiles.h"
#include "setup/state.h"

#include <chrono>
#include <thread>

// Where start-up read them, also when their location of files names another
// directory: the next start reads them from there again.
void saveSettingsFile(std::initializer_list<SettingsField> fields) {
    // Another Setup Utility saving at the same moment holds the file for as
    // long as one rewrite takes; the two saves take turns.
    LockAttempt lock = tryLockFile(settingsFile);
    for (int attempt = 1; !lock.taken && attempt < 50; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock = tryLockFile(settingsFile);
    }
    if (!lock.taken) {
        showHeldFile(settingsFile, lock.holder);
        loadSettings(settingsFile, settings);  // not saved: the screen's change goes
        return;
    }
    saveSettingsFields(settingsFile, settings, fields);
}

std::string listLabel(std::string_view text, std::size_t width) {
    std::string label = std::string(" ").append(text);
    label.resize(width, ' ');
    return label;
}
