#pragma once

#include <cstdio>

// A reader of one labelled number from a small text file, and the text helpers it uses.
namespace vx {

// An open text file read line by line.
class CFileBase {
public:
    static constexpr int PATH_CHARS = 128;
    static constexpr int LINE_CHARS = 256;

    CFileBase() = default;
    CFileBase(CFileBase const&) = delete;
    CFileBase& operator=(CFileBase const&) = delete;
    ~CFileBase() { Close(); }

    // False for an empty path, one of 128 characters or more, or a file that cannot be read.
    bool Open(char const* path);
    void Close();
    // Reads lines (at most 254 characters each) until one contains the label; false, with a
    // report, at the end of the file.
    bool MoveToLabel(char const* label);
    // The next line (at most 255 characters) into the line buffer; false at the end of the file.
    bool ReadLine();
    char* Line() { return m_line; }

private:
    std::FILE* m_fp = nullptr;
    char m_path[PATH_CHARS] = {};
    char m_line[LINE_CHARS] = {};
};

// The integer on the line after "DummyInt"; 1 when it cannot be read.
int LoadDummyInt(char const* path);
// The number on the line after "DummyFloat"; 0.0 when it cannot be read.
float LoadDummyFloat(char const* path);

// Turns every ',', '{' and '}' of the text into a blank, in place.
void BraceColonToSpace(char* text);
// Moves every character but tabs, line feeds and blanks forward, in place; returns the position
// after the last kept one. What lies from there to the old terminator stays as it was.
char* CutBlank(char* text);

}  // namespace vx
