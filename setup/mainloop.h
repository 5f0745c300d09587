// The Setup Utility's main loop: its own menu bar and the command screens.
#pragma once

// The whole program: start-up, mouse, own menu, title screen, main loop.
// Ends only through EndProgram.
[[noreturn]] void runMainSequence(int argc, const char* const* argv);
