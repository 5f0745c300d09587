// Names a menu set or a library may be given, whichever place they come
// from: taken exactly when the directory search lists every character, so
// that a set made under a name can be loaded again. One table for every
// source of a name.
#pragma once

#include <string>
#include <vector>

struct FileNameCase {
    std::string name;  // upper case, 1 to 8 characters, no "/"
    bool taken;
};

inline const std::vector<FileNameCase> fileNameCases = {
    {"ABC", true},    {"WP5-2", true}, {"#$%&'()@", true}, {"!^_`{}~", true}, {"09AZ", true},
    {"A+B", false},   {"A|B", false},  {"A[1]", false},    {"A=B", false},    {"A<B>", false},
    {"N\x90", false}, {"\xe9", false}, {"A,B", false},     {"A;B", false},    {"A\"B", false},
    {"A*B", false},   {"A?B", false},  {"A.B", false},     {"A\\B", false},   {"A:B", false},
    {"A\x01", false}, {"\x7f", false},
};
