// The real vlinst's questions before the first disk change, answered in a
// terminal (tmux) one prompt at a time.
#pragma once

#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <string>

struct VlinstAnswers {
    std::string version;  // the letter for the WordPerfect version
    std::string menus;    // the letter for the type of menus
    std::string disk;     // the letter for hard or floppy disk
};

// The version, menus and disk letters, then Enter for the offered directory,
// drive and AUTOEXEC.BAT drive; ends at the prompt for the second disk. Call
// once the version question shows.
inline ::testing::AssertionResult answerVlinstQuestions(const TmuxSession& session,
                                                        const VlinstAnswers& answers) {
    const auto next = [&session](const char* prompt) {
        return session.waitFor(prompt) ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "no \"" << prompt << "\"\n"
                                                                       << session.capture();
    };
    session.sendText(answers.version);
    if (auto shown = next("Select the type of menus"); !shown) return shown;
    session.sendText(answers.menus);
    if (auto shown = next("Copy Velmora files to a hard or floppy disk?"); !shown) return shown;
    session.sendText(answers.disk);
    if (auto shown = next("Enter the directory to copy Velmora files to:"); !shown) return shown;
    session.sendKeys({"Enter"});
    if (auto shown = next("Copy Velmora files from which drive? A"); !shown) return shown;
    session.sendKeys({"Enter"});
    if (auto shown = next("What drive is your AUTOEXEC.BAT located on:"); !shown) return shown;
    session.sendKeys({"Enter"});
    return next("Place the MENUS & LIBRARIES DISK in");
}
