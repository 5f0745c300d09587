/*
 * Gathers the command tables of the setup screens into one list, pairing each with a manual
 * section title. The two panes of the menu builder pass their command arrays through tableHelp;
 * the other entries call a function that returns a finished table. No key is spelled out here, so
 * a changed command table reaches the list without an edit, while a new screen needs its own
 * entry.
 */
#include "setup/screenhelp.h"

#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "setup/library/library.h"
#include "setup/menuengine.h"
#include "setup/picker.h"
#include "setup/preview/preview.h"
#include "setup/settings/settings.h"

std::vector<ScreenHelp> everyScreenHelp() {
    // The titles are held as string_view, which owns no text. Literals last for the whole run; a
    // title built at run time would dangle.
    return {
        {"The menu builder", tableHelp(libraryPaneCommands)},
        {"The menu pane", tableHelp(menuPaneCommands)},
        {"The headings editor", headingsEditorHelp()},
        {"The heading's text", headingTextHelp()},
        {"The heading's shortcut letter", headingShortcutHelp()},
        {"The gap", gapHelpTable()},
        {"The library editor", libraryEditorHelp()},
        {"The description", descriptionHelp()},
        {"The macro file name", macroNameHelp()},
        {"The reference box", referenceBoxHelp()},
        {"Preview Menu Set", previewHelp()},
        {"The file picker", pickerHelp()},
        {"The main bar", barHelp()},
        {"New Menu Set", newMenuSetHelp()},
        {"Delete Menu Set", deleteMenuSetHelp()},
        {"A pull-down", pullDownHelp()},
        {"The display mode", displayModeHelp()},
        {"The screen components", screenComponentHelp()},
        {"The fonts and attributes", fontHelp()},
        {"The hotkeys", hotkeyHelp()},
        {"The mouse buttons", mouseCombinationHelp()},
        {"The mouse button's command", mouseLibraryHelp()},
        {"The location of files", filesLocationHelp()},
        {"The colour grid", colourGridHelp()},
        {"The heading chooser", headingChooserHelp()},
        {"The item's shortcut letter", itemShortcutHelp()},
    };
}
