// Every file that the game's own lists name is in the generated sample tree, and every image of
// the image table has the pixel size the table gives.
#include "data/anime/sprite_anime_data.h"
#include "data/sprite/sprite_data.h"
#include "datagen/AnimatedModels.h"
#include "draw/clModel.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clCreateHitData.h"
#include "support/GameFileLists.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using namespace Preload::Wakeup;

// The file of an image id, or nothing for rows without one (the photo slots).
void AddImage(int id, std::set<std::string>& files) {
    if (id > 0 && id < IMAGE_FILE_COUNT && ImageFileList[id].fileName != nullptr && ImageFileList[id].fileName[0] != '\0') {
        files.insert(ImageFileList[id].fileName);
    }
}

// Drops id 0 and ids past the table like AddImage, so callers can pass ids from a list or a plain
// loop without checking them.
void AddAnimation(int id, std::set<std::string>& files) {
    if (id > 0 && id < SPRITE_ANIME_FILE_COUNT && sprite_anime_data_file[id] != nullptr &&
        sprite_anime_data_file[id][0] != '\0') {
        files.insert(sprite_anime_data_file[id]);
    }
}

// The lists may overlap; the set keeps one entry for each path, so a missing file is reported
// once.
std::set<std::string> PreloadFiles() {
    std::set<std::string> files(TEXTURE_FILES, TEXTURE_FILES + TEXTURE_FILE_COUNT);
    for (int i = 0; i < SPRITE_FILE_COUNT; ++i) {
        // These entries are image ids, not paths, and go through the image table.
        AddImage(SPRITE_FILES[i], files);
    }
    for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
        files.insert(MODEL_FILES[i].path);
    }
    files.insert(MOTION_FILES, MOTION_FILES + MOTION_FILE_COUNT);
    files.insert(CSV_FILES, CSV_FILES + CSV_FILE_COUNT);
    return files;
}

// A row's kind decides which of its fields counts: the path itself, or an id to look up in the
// image or animation table. Rows of another kind, and path rows without a path, add nothing.
std::set<std::string> SceneFiles() {
    std::set<std::string> files;
    for (stSeqCacheList const& list : nsGameFileLists::SceneLists()) {
        for (int i = 0; i < list.count; ++i) {
            stSeqCacheRow const& row = list.rows[i];
            if (row.kind == stSeqCacheRow::ROW_PATH && row.path != nullptr) {
                files.insert(row.path);
            } else if (row.kind == stSeqCacheRow::ROW_IMAGE) {
                AddImage(row.id, files);
            } else if (row.kind == stSeqCacheRow::ROW_ANIME) {
                AddAnimation(row.id, files);
            }
        }
    }
    return files;
}

// Takes both tables whole, so a picture or animation that no preload or scene list mentions must
// be in the tree too.
std::set<std::string> TableFiles() {
    std::set<std::string> files;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        AddImage(id, files);
    }
    for (int id = 0; id < SPRITE_ANIME_FILE_COUNT; ++id) {
        AddAnimation(id, files);
    }
    return files;
}

std::set<std::string> StartupFiles() {
    std::set<std::string> files(clCreateHitData::HIT_NAME.begin(), clCreateHitData::HIT_NAME.end());
    files.insert(clCreateHitData::SHADOW_HIT_NAME.begin(), clCreateHitData::SHADOW_HIT_NAME.end());
    files.insert(clFotaviImageResourceManager::NO_DATA_PATH);
    return files;
}

// The dress-up award's billboards and the models that the animated scenery plays its motions on
// (named by the screens that are not built yet, so the generator's lists stand for them).
std::set<std::string> AnimatedFiles() {
    // Held in a variable because begin and end must come from the same vector; two calls in the
    // set's constructor could give iterators of two different ones.
    std::vector<std::string> const dressup = nsDataGen::DressupBillboardFiles();
    std::set<std::string> files(dressup.begin(), dressup.end());
    for (nsDataGen::stAnimatedModel const& entry : nsDataGen::AnimatedModels()) {
        files.insert(entry.model);
    }
    return files;
}

class SampleTreeFiles : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so no test goes on to look for
    // files under an empty root.
    void SetUp() override {
        m_root = SampleTreeRoot();
        ASSERT_FALSE(m_root.empty()) << "the sample tree could not be written";
    }

    // The listed files that the tree lacks, one per line.
    std::string missing(std::set<std::string> const& files) const {
        // Gathers the names instead of stopping at the first, so that comparing the result with an
        // empty string prints the whole list in one failure. A directory with a listed name counts
        // as missing.
        std::string list;
        for (std::string const& file : files) {
            if (!fs::is_regular_file(fs::path(m_root) / file)) {
                list += file + "\n";
            }
        }
        return list;
    }

    std::string m_root;
};

TEST_F(SampleTreeFiles, EveryFileOfTheGamesListsIsWritten) {
    struct stList {
        char const* name;
        std::set<std::string> files;
    };
    stList const lists[] = {
        {"preload", PreloadFiles()},   {"scene lists", SceneFiles()},        {"image and animation tables", TableFiles()},
        {"start-up", StartupFiles()},  {"animated models and dress-up", AnimatedFiles()},
    };
    for (stList const& list : lists) {
        // An empty list would have nothing missing and pass unnoticed, hence this check first.
        EXPECT_FALSE(list.files.empty()) << list.name;
        EXPECT_EQ(missing(list.files), "") << "missing files of the " << list.name;
    }
}

// A model's textures are looked up in its own directory.
TEST_F(SampleTreeFiles, EveryTextureThatAListedModelNamesIsWritten) {
    // Motions share the .bin ending with models, and reading one as a model would fail the test
    // below. They are left out both by this list and by the _m.bin ending.
    std::vector<std::string> const listedMotions = nsGameFileLists::ListedMotionFiles();
    std::set<std::string> const motions(listedMotions.begin(), listedMotions.end());
    std::set<std::string> models;
    for (std::set<std::string> const& files : {PreloadFiles(), SceneFiles(), AnimatedFiles()}) {
        for (std::string const& file : files) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (file.rfind("data/model/", 0) == 0 && nsGameFileLists::EndsWith(file, ".bin") &&
                !nsGameFileLists::EndsWith(file, "_m.bin") && motions.count(file) == 0) {
                models.insert(file);
            }
        }
    }
    std::set<std::string> textures;
    for (std::string const& model : models) {
        // The path includes the root because this test does not change the working directory.
        clModel const file((m_root + "/" + model).c_str());
        // Ends the test at the first model that does not load, since the texture names are read
        // through this root.
        ASSERT_TRUE(file.getRoot()) << model;
        // Keeps the slash: data/model/x/y.bin gives data/model/x/, ready for a texture's name. The
        // set then checks a texture shared by models in one directory only once.
        std::string const directory = model.substr(0, model.rfind('/') + 1);
        for (int32_t i = 0; i < file.getRoot().textureCount(); ++i) {
            textures.insert(directory + file.getRoot().textureName(i));
        }
    }
    EXPECT_FALSE(textures.empty());
    EXPECT_EQ(missing(textures), "");
}

// Reads little-endian: bytes 00 04 00 00 (hex) give 4 << 8 = 1024. Going through unsigned char
// keeps a byte of 0x80 or more from setting the bits above it. The caller must have at + 4 bytes
// in the string.
std::uint32_t Read32(std::string const& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Screens lay out from the table's sizes and divide by them: the pictures must measure the same.
TEST_F(SampleTreeFiles, EveryImageOfTheTableHasItsTabledPixelSize) {
    std::string wrong;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        stImageFileData const& row = ImageFileList[id];
        // Rows without a file have no picture to measure. Row 0 is measured if it has a name,
        // though AddImage leaves it out.
        if (row.fileName == nullptr || row.fileName[0] == '\0') {
            continue;
        }
        std::ifstream in(m_root + "/" + row.fileName, std::ios::binary);
        // Twenty bytes reach just to the end of the width field, the last one needed.
        std::string head(20, '\0');
        in.read(&head[0], static_cast<std::streamsize>(head.size()));
        // A missing file and one shorter than 20 bytes both leave the stream failed, so they are
        // reported here along with a wrong signature.
        if (!in || head.compare(0, 4, "DDS ") != 0) {
            wrong += std::string(row.fileName) + ": not a DDS file\n";
            continue;
        }
        // A DDS header stores the height before the width, while realSize has the width first.
        std::uint32_t const height = Read32(head, 12);
        std::uint32_t const width = Read32(head, 16);
        if (width != static_cast<std::uint32_t>(row.realSize[0]) || height != static_cast<std::uint32_t>(row.realSize[1])) {
            // The size reported is the one found in the file, not the table's.
            wrong += std::string(row.fileName) + ": " + std::to_string(width) + " x " + std::to_string(height) + "\n";
        }
    }
    EXPECT_EQ(wrong, "");
}

}  // namespace
