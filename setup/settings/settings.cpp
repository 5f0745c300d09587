#include "setup/settings/settings.h"

#include "setup/state.h"

void saveSettingsFile() { saveSettings(settingsFile, settings); }

std::string listLabel(std::string_view text, std::size_t width) {
    std::string label = " " + std::string(text);
    label.resize(width, ' ');
    return label;
}
