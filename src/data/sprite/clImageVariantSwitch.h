#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/sprite/stImageFileData.h"

// The start-up fallback of the variant images: every row whose file name lies in a "-rudir_are"
// directory and whose file is missing is pointed at the same name without "-rudir_are" (the plain
// directory) for as long as the object lives; its destructor puts the listed names back. Create it
// before the image resources and destroy it after them.
class clImageVariantSwitch {
public:
    using FileExists = std::function<bool(char const* path)>;

    clImageVariantSwitch(stImageFileData* table, int rowCount, FileExists exists = &FileStatusExists);
    ~clImageVariantSwitch();
    clImageVariantSwitch(clImageVariantSwitch const&) = delete;
    clImageVariantSwitch& operator=(clImageVariantSwitch const&) = delete;

    int switchedCount() const { return static_cast<int>(m_switched.size()); }

    // True when the file status query of the path succeeds.
    static bool FileStatusExists(char const* path);

    // The name with the first "-rudir_are" removed; empty when the name holds none.
    static std::string PlainName(char const* name);

private:
    struct stSwitched {
        int row;
        char const* listedName;
        std::unique_ptr<std::string> plainName;  // stays put while the row points into it
    };

    stImageFileData* m_table;
    std::vector<stSwitched> m_switched;
};
