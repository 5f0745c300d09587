#include "setup/screenhelp.h"

#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/menuengine.h"
#include "setup/picker.h"

std::vector<ScreenHelp> everyScreenHelp() {
    return {
        {"The menu builder", tableHelp(libraryPaneCommands)},
        {"The menu pane", tableHelp(menuPaneCommands)},
        {"The headings editor", headingsEditorHelp()},
        {"The library editor", libraryEditorHelp()},
        {"The file picker", pickerHelp()},
        {"The main bar", barHelp()},
        {"A pull-down", pullDownHelp()},
    };
}
