#include "setup/settings/settings.h"

#include "setup/state.h"

// Where start-up read them, also when their location of files names another
// directory: the next start reads them from there again.
void saveSettingsFile() { saveSettings(settingsFile, settings); }

std::string listLabel(std::string_view text, std::size_t width) {
    std::string label = std::string(" ").append(text);
    label.resize(width, ' ');
    return label;
}
