/*
 * Runs EditString over a table of texts and flag sums and compares each result byte for byte,
 * blanks and NULs included.
 */
#include "console/console.h"

#include <gtest/gtest.h>

namespace {

struct EditCase {
    std::string text;
    // A sum of bits: 1 drops blanks and tabs, 2 the leading ones, 4 the trailing ones, 8 turns a
    // run into one blank, 16 spares quoted text, 32 and 64 change case, 128 drops control
    // characters but keeps tabs.
    int flags;
    std::string expected;
};

TEST(EditStrings, Flags) {
    const EditCase cases[] = {
        {"  a b\tc  ", 0, "  a b\tc  "},
        {"  a b\tc  ", 1, "abc"},
        {" \t a b  ", 2, "a b  "},
        {"  a b \t ", 4, "  a b"},
        {"  a b \t ", 6, "a b"},
        {"a   b \t\tc", 8, "a b c"},
        {"  a   b  ", 14, "a b"},
        {"  a   b  ", 8, " a b "},
        {"\tx", 8, " x"},
        {"a \"b  c\" d", 1, "a\"bc\"d"},
        {"a \"b  c\" d", 17, "a\"b  c\"d"},
        {"x  'a   b'  y", 9, "x'ab'y"},
        {"x  'a   b'  y", 24, "x 'a   b' y"},
        {"x  \"a   b", 25, "x\"a   b"},
        {"  \" a \"  ", 22, "\" a \""},
        {"Hello, World", 32, "HELLO, WORLD"},
        {"Hello, World", 64, "hello, world"},
        {"\x84mlaut", 32, "\x84MLAUT"},
        {std::string("a\0b\nc\rd\x0b"
                     "e\x0c"
                     "f\x09g",
                     14),
         128, "abcdef\tg"},
        {std::string("a\0b\nc\rd", 7), 0, std::string("a\0b\nc\rd", 7)},
        {" w p 5 . l i b ", 1 | 32, "WP5.LIB"},
        {"", 255, ""},
        {"   ", 2, ""},
        {"   ", 4, ""},
        {"   ", 8, " "},
    };
    // The message repeats text and flags because the loop goes on after a mismatch.
    for (const EditCase& c : cases)
        EXPECT_EQ(EditString(c.text, c.flags), c.expected) << '"' << c.text << "\" " << c.flags;
}

}  // namespace
