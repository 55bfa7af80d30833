/*
 * Redirects image rows to a fallback name while the object lives. The constructor walks the table
 * once; a row that holds the mark and fails the exists query gets the shortened name, and its
 * listed pointer goes into m_switched. The destructor writes those pointers back, so the table
 * must outlive the object.
 */
#include "data/sprite/clImageVariantSwitch.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace {

char const VARIANT_MARK[] = "-rudir_are";
std::size_t const VARIANT_MARK_LENGTH = sizeof(VARIANT_MARK) - 1;

}  // namespace

clImageVariantSwitch::clImageVariantSwitch(stImageFileData* table, int rowCount, FileExists exists)
    : m_table(table) {
    if (table == nullptr || !exists) {
        return;
    }
    for (int row = 0; row < rowCount; ++row) {
        char const* const listed = table[row].fileName;
        // The mark is tested before exists, so a row without it costs no file query.
        if (listed == nullptr || std::strstr(listed, VARIANT_MARK) == nullptr || exists(listed)) {
            continue;
        }
        auto plain = std::make_unique<std::string>(PlainName(listed));
        table[row].fileName = plain->c_str();
        m_switched.push_back(stSwitched{row, listed, std::move(plain)});
    }
}

clImageVariantSwitch::~clImageVariantSwitch() {
    for (auto it = m_switched.rbegin(); it != m_switched.rend(); ++it) {
        m_table[it->row].fileName = it->listedName;
    }
}

bool clImageVariantSwitch::FileStatusExists(char const* path) {
    struct stat status {};
    return path != nullptr && ::stat(path, &status) == 0;
}

std::string clImageVariantSwitch::PlainName(char const* name) {
    if (name == nullptr) {
        return std::string();
    }
    char const* const mark = std::strstr(name, VARIANT_MARK);
    if (mark == nullptr) {
        return std::string();
    }
    // For example, "img-rudir_are/a.dds" becomes "img/a.dds".
    return std::string(name, mark) + (mark + VARIANT_MARK_LENGTH);
}
