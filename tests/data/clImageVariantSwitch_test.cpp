/*
 * Exercises clImageVariantSwitch on the global ImageFileList: while a switcher lives, rows whose
 * "-rudir_are" file is absent name the plain path instead, and its destructor puts the old
 * pointers back. The two-argument constructor looks for files relative to the working directory,
 * so the tests that rely on it enter a temporary one first; the last test passes its own existence
 * check.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "data/sprite/clImageVariantSwitch.h"
#include "data/sprite/sprite_data.h"
#include "support/TempDir.h"

namespace {

// Creates each parent in turn: for a/b it makes a, then a/b once find returns npos and substr
// takes the whole string. Searching from pos + 1 steps over a leading slash. Results of mkdir are
// ignored, so existing directories are fine.
void MakeDirs(std::string const& path) {
    std::string partial;
    for (std::size_t pos = 0; pos != std::string::npos;) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        ::mkdir(partial.c_str(), 0755);
    }
}

void Touch(std::string const& dir, std::string const& name) {
    MakeDirs(dir);
    std::ofstream(dir + "/" + name) << "dds";
}

// Copies pointers, not text, so comparing two of these vectors compares addresses.
std::vector<char const*> Names() {
    std::vector<char const*> names;
    for (stImageFileData const& row : ImageFileList) {
        names.push_back(row.fileName);
    }
    return names;
}

}  // namespace

TEST(clImageVariantSwitch, PlainNameDropsTheVariantMarkOnly) {
    EXPECT_EQ(clImageVariantSwitch::PlainName("data/sprite/us-rudir_are/resource/cp_pack_03.dds"),
              "data/sprite/us/resource/cp_pack_03.dds");
    EXPECT_EQ(clImageVariantSwitch::PlainName("data/sprite/us/resource/cp_pack_01.dds"), "");
    EXPECT_EQ(clImageVariantSwitch::PlainName(""), "");
    EXPECT_EQ(clImageVariantSwitch::PlainName(nullptr), "");
}

TEST(clImageVariantSwitch, MissingVariantFileFallsBackToThePlainDirectoryUntilExit) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    char const* const listed = ImageFileList[65].fileName;
    ASSERT_STREQ(listed, "data/sprite/us-rudir_are/resource/cp_pack_03.dds");
    {
        clImageVariantSwitch switcher(ImageFileList, IMAGE_FILE_COUNT);
        EXPECT_STREQ(ImageFileList[65].fileName, "data/sprite/us/resource/cp_pack_03.dds");
        EXPECT_STREQ(ImageFileList[63].fileName, "data/sprite/us/resource/cp_pack_01.dds");
    }
    // EXPECT_EQ on char pointers compares addresses, so the very same pointer must be back.
    EXPECT_EQ(ImageFileList[65].fileName, listed);
}

TEST(clImageVariantSwitch, PresentVariantFileKeepsItsRow) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    Touch("data/sprite/us-rudir_are/resource", "cp_pack_03.dds");
    clImageVariantSwitch switcher(ImageFileList, IMAGE_FILE_COUNT);
    EXPECT_STREQ(ImageFileList[65].fileName, "data/sprite/us-rudir_are/resource/cp_pack_03.dds");
    // One of the 33 variant rows has its file, which leaves 32 to switch.
    EXPECT_EQ(switcher.switchedCount(), 32);
}

TEST(clImageVariantSwitch, SwitchesEveryMissingVariantAndRestoresTheWholeTable) {
    std::vector<char const*> const before = Names();
    std::vector<std::string> asked;
    {
        clImageVariantSwitch switcher(ImageFileList, IMAGE_FILE_COUNT, [&](char const* path) {
            asked.push_back(path);
            return false;
        });
        EXPECT_EQ(switcher.switchedCount(), 33);
        // The check runs 33 times for 1619 rows, so rows without the mark are not asked about.
        EXPECT_EQ(asked.size(), 33u);
        std::set<std::string> names;
        for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
            std::string const name = ImageFileList[id].fileName;
            EXPECT_EQ(name.find("-rudir_are"), std::string::npos) << id;
            // Blank rows and photo slots share the empty name, so they are left out of the
            // duplicate check.
            if (!name.empty()) {
                EXPECT_TRUE(names.insert(name).second) << "two rows load " << name;
            }
            if (ImageFileList[id].fileName != before[id]) {
                EXPECT_EQ(name, clImageVariantSwitch::PlainName(before[id])) << id;
            }
        }
    }
    EXPECT_EQ(Names(), before);
}
