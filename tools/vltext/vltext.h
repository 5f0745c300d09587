// vltext: every data file as readable text and back, byte for byte.
//
//     vltext dump FILE...                  the text of the files, on standard output
//     vltext build [-o DIR] TEXTFILE...    the files the texts describe, into DIR
//     vltext check [DIR]                   one line per problem in the data files of DIR
//     vltext merge BASE OURS THEIRS [PATH] git's merge driver for the data files
//     vltext edit FILE...                  the files as one text in the user's editor
//
// The text language is described in the README ("Menus as text").
#pragma once

#include "datafiles/datafiles.h"
#include "dos/dos.h"

#include <cstddef>
#include <cstdio>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FileKind { headings, menu, library, settings, unknown };

// Told apart by the end of the name (.HGS, .MNU, .LIB, VL.SET; any case).
FileKind kindOfName(std::string_view fileName);
// The base name a text gives a file: the last component without its
// extension, upper case; git's "XXXXXX_" prefix of a temporary copy removed.
std::string baseNameOf(std::string_view path);

// ---- Fields -------------------------------------------------------------------

// The bytes of a text field as the language writes them: code page 437 as
// UTF-8 glyphs, blanks at either end as \s, \x00 and \xff, and \\, \~, \=
// where those would be read otherwise. markAt (1-based, 0 none) puts the
// shortcut mark "~" before that byte; splitField escapes every "=".
std::string encodeField(std::string_view bytes, std::size_t markAt = 0, bool markField = false,
                        bool splitField = false);
void appendField(std::string& out, std::string_view bytes, std::size_t markAt = 0, bool markField = false,
                 bool splitField = false);
// The other way; returns a message, empty when the field is sound. With
// markAt given an unescaped "~" marks the next byte (its position is stored).
std::string decodeField(std::string_view raw, std::string& bytes, std::size_t* markAt = nullptr);

// Length of the escape at raw[i]; 0 where a backslash stands for itself.
std::size_t escapeLength(std::string_view raw, std::size_t i);

// ---- Texts ----------------------------------------------------------------------

// One data file a text describes.
struct DescribedFile {
    FileKind kind = FileKind::unknown;
    std::string name;   // base name; "VL" for VL.SET
    std::string where;  // FILE:LINE of its section
    std::vector<HeadingRecord> headings;
    std::vector<ItemRecord> items;  // while a build streams: those not yet in `out`
    SettingsRecord settings{};
    // A menu set's library for reference boxes, and its items without box lines.
    std::string uses;
    std::vector<std::pair<std::size_t, std::string>> itemsWithoutBox;  // item, FILE:LINE
    // While a build streams: the new file beside the one it replaces, which
    // takes the items as they are read (all but the last, which later lines
    // may still change), and how many it has.
    RecordFile out;
    std::FILE* plainOut = nullptr;  // or this plain file of records (TextBook::streamPlain)
    std::size_t itemsWritten = 0;
};

struct TextBook {
    std::vector<DescribedFile> files;
    std::vector<std::string> errors;  // "FILE:LINE: message"
    // Where a build writes, with its separator at the end; empty: the items
    // stay in memory. A menu's or a library's file is only put in place by
    // commitItems, and a book destroyed before that leaves nothing behind.
    std::string streamInto;
    // Instead: the one file that the items of the menu or library a text
    // describes go into as they are read, as they come and unflushed (a
    // merge's result, which only the merge reads).
    std::FILE* streamPlain = nullptr;
};

// The items of a file, written or held.
std::size_t itemCount(const DescribedFile& file);
ItemRecord itemAt(DescribedFile& file, std::size_t index);
void setItemAt(DescribedFile& file, std::size_t index, const ItemRecord& item);
// The rest of a streamed file's items written and made durable; it is put
// in place by commitItems.
void syncItems(DescribedFile& file);
// The rest of a streamed file's items written, the file put in place (a
// plain file: only written).
void commitItems(DescribedFile& file);
// The same together with another new file, both put in place or neither
// (a menu set's menu file with its heading file).
void commitItemsWith(DescribedFile& file, RecordFile& other);

// Reads one text into the book; errors name sourceName and the line.
void readText(TextBook& book, std::string_view sourceName, std::istream& in);
// After every text is read: reference boxes from the libraries a menu set
// uses, and files described twice.
void finishTexts(TextBook& book);
std::string fileNameOf(const DescribedFile& file);  // "WP5.LIB", "VL.SET"
// Why a name cannot be a data file's base name in a text; empty when it can.
std::string nameProblem(std::string_view name);

// The text of records, appended to out.
void appendHeadingsText(std::string& out, const std::vector<HeadingRecord>& headings);
// letter: the heading letter in force before the item (-1 none); updated.
void appendItemText(std::string& out, const ItemRecord& item, bool library, int& letter);
void appendSettingsText(std::string& out, const SettingsRecord& settings);

// ---- Commands --------------------------------------------------------------------

// Each returns the exit status; messages go to err, texts to out.
int dumpFiles(const std::vector<std::string>& paths, std::FILE* out, std::FILE* err);
int buildFiles(const std::vector<std::string>& texts, const std::string& directory, std::FILE* err);
int checkDirectory(const std::string& directory, std::FILE* out, std::FILE* err);
// git's merge driver (%O %A %B %P): the three files as text, merged line by
// line by git merge-file (a menu's by the headings of its items); a clean
// result is built into ours (0), a conflict leaves ours as it was and writes
// the marked text to a new file PATH.vltext or the next free name (1), as
// does a PATH that another of our programs holds, without writing anything.
// path names the file in the work tree (its kind and name); empty: ours.
int mergeFiles(const std::string& base, const std::string& ours, const std::string& theirs,
               const std::string& path, std::FILE* err);

// The files (a menu set named by either of its files) as one text in
// $VISUAL, else $EDITOR, else vi; when the editor ends with status 0 and
// the text changed, it is built back into their directory. A text that
// does not build writes nothing and is kept beside the first file.
int editFiles(const std::vector<std::string>& paths, std::FILE* err);
// An editor command in words, as git splits core.editor: blanks part
// words, quotes and backslashes quote as in the shell, nothing is expanded.
std::vector<std::string> editorWords(std::string_view command);
// A word the shell reads back as it is: 'it'\''s'.
std::string shellQuoted(std::string_view word);
// The files a command is about to replace checked free of our programs'
// locks before it replaces any, so that none is replaced while an editor
// has it open. False when another of our programs holds one: each such
// file is named with its holder on err.
bool replacedFilesFree(const std::vector<std::string>& paths, std::FILE* err);

// The text of one data file of the given kind, as dump writes it, under
// the given name, written to out; false (with a message) when it cannot be read.
bool dumpFileText(FileKind kind, const std::string& name, const std::string& path, std::FILE* out,
                  std::FILE* err);
// The records a text described, written to path through the safe rewrite.
void writeDescribedFile(const DescribedFile& file, const std::string& path);
// Bytes as they are, through the same safe rewrite.
void writeTextFile(const std::string& path, const std::string& text);

// ---- Host files of merge and edit ---------------------------------------------

// A directory of our own under the temporary directory, removed with all in
// it; path is empty when it could not be made.
struct TemporaryDirectory {
    std::string path;
    explicit TemporaryDirectory(std::string_view prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};
// A whole host file, or nothing when it cannot be opened.
std::optional<std::string> readWholeText(const std::string& path);
// A host file replaced in place by text (no safe rewrite: our own files).
bool writeWholeText(const std::string& path, const std::string& text);
// Writes all of it through EINTR; false on a failed or empty write.
bool writeAll(int fd, const char* data, std::size_t size);
