// The Installation Utility.
#pragma once

// The whole installation: questions, settings file, copying, AUTOEXEC.BAT.
// Ends only through EndProgram. argv[1] may be "/M".
[[noreturn]] void runInstaller(int argc, const char* const* argv);
