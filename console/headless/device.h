// The headless device's state, shared with the test helpers above the
// console core (console/headless.h). The device reads and changes only this
// and what it is handed; it calls nothing of the core.
#pragma once

#include "console/device.h"

#include <cstddef>
#include <deque>
#include <string>

struct HeadlessDevice {
    std::deque<InputEvent> script;
    unsigned mouseButtons = 2;
    bool monochrome = false;
    bool terminal = true;
    std::string standardOutput, standardError;
    int bells = 0;
    int emptyWaits = 0;  // waits in a row that found the script empty
    std::size_t queued = 0, delivered = 0;
    unsigned scriptedButtons = 0;  // held at the end of the script, as a wheel notch keeps them
    struct EnvironmentStep {
        std::size_t after;  // events of the script before this step
        std::string name, value;
    };
    std::deque<EnvironmentStep> environmentSteps;
    std::deque<std::size_t> interrupts;  // each after so many events of the script
    const ScreenModel* shown = nullptr;  // the model presented last, for failure messages
};
extern HeadlessDevice headlessDevice;

// All rows of a model, numbered, in plain characters.
std::string screenPicture(const ScreenModel& model);
