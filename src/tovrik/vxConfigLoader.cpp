/*
 * Reads one number from a text file: LoadDummy opens the file, moves to the line holding a label,
 * reads the line after it, blanks out braces and commas and scans the value.
 */
#include "tovrik/vxConfigLoader.h"

#include "Wraps/vxCSE.h"

#include <cstring>

namespace vx {

namespace {

constexpr int LABEL_LINE = 255;  // buffer size while searching: lines of at most 254 characters

// The value of the line after the label, scanned with one conversion; false when it cannot be
// read. The reports name the loader.
template <typename T>
bool LoadDummy(char const* path, char const* label, char const* conversion, char const* kind, T* value) {
    // Closed by its destructor on every return below.
    CFileBase file;
    if (!file.Open(path)) {
        MesPrint("############## %s File Open Error : %s\n", kind, path != nullptr ? path : "");
        return false;
    }
    if (!file.MoveToLabel(label)) return false;
    if (!file.ReadLine()) {
        MesPrint("########## LOAD ERROR  : Load%s\n", kind);
        return false;
    }
    // Scanning would stop at a brace: "{5}," becomes " 5  " and then yields 5.
    BraceColonToSpace(file.Line());
    if (std::sscanf(file.Line(), conversion, value) != 1) {
        MesPrint("########## LOAD ERROR  : Load%s\n", kind);
        return false;
    }
    return true;
}

}  // namespace

bool CFileBase::Open(char const* path) {
    Close();
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= PATH_CHARS) return false;
    // Copies at most 127 characters, so the zero in the last place of m_path stays as terminator.
    std::strncpy(m_path, path, PATH_CHARS - 1);
    m_fp = std::fopen(path, "r");
    return m_fp != nullptr;
}

void CFileBase::Close() {
    if (m_fp != nullptr) std::fclose(m_fp);
    m_fp = nullptr;
}

bool CFileBase::MoveToLabel(char const* label) {
    // A match leaves the file just after the text read, so the next ReadLine continues from there.
    // A longer line is searched in pieces, and a label split between two pieces is not found.
    while (m_fp != nullptr && std::fgets(m_line, LABEL_LINE, m_fp) != nullptr) {
        if (std::strstr(m_line, label) != nullptr) return true;
    }
    MesPrint("ERROR : cannot find \"%s\" .\n", label);
    return false;
}

bool CFileBase::ReadLine() {
    return m_fp != nullptr && std::fgets(m_line, LINE_CHARS, m_fp) != nullptr;
}

int LoadDummyInt(char const* path) {
    int value = 1;
    if (!LoadDummy(path, "DummyInt", "%d", "DummyInt", &value)) value = 1;
    return value;
}

float LoadDummyFloat(char const* path) {
    float value = 0.0f;
    if (!LoadDummy(path, "DummyFloat", "%f", "DummyFloat", &value)) value = 0.0f;
    return value;
}

void BraceColonToSpace(char* text) {
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == ',' || *c == '{' || *c == '}') *c = ' ';
    }
}

// No terminator is written: "a b" becomes "abb" and the result points to the second b. A caller
// that wants "ab" must put the zero there.
char* CutBlank(char* text) {
    char* out = text;
    for (char const* in = text; *in != '\0'; ++in) {
        if (*in != '\t' && *in != '\n' && *in != ' ') *out++ = *in;
    }
    return out;
}

}  // namespace vx
