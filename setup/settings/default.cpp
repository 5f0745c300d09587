// C_DEFAULT: the menu set the resident program starts with.
#include "setup/settings/settings.h"

#include "setup/picker.h"
#include "setup/state.h"

std::uint8_t chooseDefaultMenuSet() {
    buildPickerList("HGS", settings.defaultMenuSet.str(), false);
    const std::string chosen = runPicker(48);
    if (chosen.empty()) return 1;
    settings.defaultMenuSet.assign(chosen.substr(0, 8));
    saveSettingsFile({defaultMenuSetField});
    return 0;
}
