/*
 * Turns one polled event into a letter command: keys and the right button go by the table, while a
 * left press blocks until the button is up and fills release.
 */
#include "setup/kit/kit.h"

LetterCommand letterCommandFor(const CommandTable<LetterCommand>& table, const PollEvent& event,
                               ReleaseEvent& release) {
    switch (event.kind) {
    case PollKind::idle:
    case PollKind::otherButtons:
        return LetterCommand::none;
    case PollKind::right:
        return table.rightButton;
    case PollKind::left:
        release = waitForRelease();
        return LetterCommand::pick;
    case PollKind::key:
        if (isHelpKey(event.key)) showCommandHelp(table);
        return commandForKey(table, event.key);
    }
    return LetterCommand::none;
}
