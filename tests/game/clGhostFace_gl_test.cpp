// The chosen opponents' photos in image ids 1609-1615: stored players chosen here from the save
// trees, default ghosts from the data folder whoever chose them, nothing for stored players another
// cabinet chose.
#include "game/clGhost.h"

#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clMMTEXCTRL.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "main/SaveDirectories.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks which opponent photos end up in the textures, with slot n shown in image 1609 + n. The
// fixture builds a GL window, the image manager, the game and the ghost list inside a temporary
// folder. A test writes photo files of known bytes, fills slots with Slot, calls ExtractFaceLoad
// and reads the textures back with TextureRGB, which needs the GL context and a buffer of the
// image's exact size. Pack alignment 1 keeps GL from padding the rows, which could write past that
// buffer.
std::vector<uint8_t> TextureRGB(int image) {
    std::vector<uint8_t> pixels(FOTAVI_BUFFER_SIZE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(clImageResourceManager::getInstance()->getTextureHandle(image)));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Multiplying by the seed makes the images differ from the second byte on: seed 3 gives 7, 10, 13
// and seed 5 gives 7, 12, 17. Values wrap at 256.
std::vector<uint8_t> Pattern(int seed) {
    std::vector<uint8_t> photo(FOTAVI_BUFFER_SIZE);
    for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<uint8_t>(i * static_cast<size_t>(seed) + 7);
    return photo;
}

class OpponentPhotos : public GLTest {
protected:
    // The order matters: textures need the GL context, and the save folders are made by relative
    // path, so the working directory has to change first. The image table gets LAST_ID + 1 rows so
    // that LAST_ID itself is a valid index.
    void SetUp() override {
        GLTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        CreateSaveDirectories();
        m_rows.assign(clFotaviImageResourceManager::LAST_ID + 1,
                      stImageFileData{"", 0, 0, 0, {0, 0}, {0, 0}, {0, 0}, nsImage::SCENE_NONE});
        mmCreateTextureControler();
        clImageResourceManager::create(m_rows.data(), static_cast<int>(m_rows.size()));
        m_settings.m_param[TM_PCB_ID] = 1;  // own cabinet index 0
        m_game = std::make_unique<clGame>();
        m_ghost = std::make_unique<clGhost>();
    }
    // Takes things down in reverse. Static pointers are cleared because the next test builds new
    // objects, and the GL window goes last since the image manager still owns textures until then.
    void TearDown() override {
        m_ghost.reset();
        clGhost::sm_instance = nullptr;
        m_game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        m_cwd.reset();
        GLTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    static void SaveFile(std::string const& name, std::vector<uint8_t> const& bytes) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(name, "wb"));
        file.write(bytes.data(), 1, bytes.size());
        ASSERT_TRUE(file.close());
    }
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    static void DataFile(std::string const& name, std::vector<uint8_t> const& bytes) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void Slot(int slot, int owner, int db, std::string const& photo) {
        stGhostExtract filled;
        filled.m_owner_pcb = static_cast<uint8_t>(owner);
        filled.m_car = 3;
        filled.m_skill = 4;
        filled.m_ghost_db = db;
        filled.m_id = clGhostId(db == enGhostDB_Default ? clGhostId::TYPE_DEF : clGhostId::TYPE_PPL, slot);
        // snprintf cuts a path that is too long to the size of the array and still ends it with a
        // zero.
        std::snprintf(filled.m_photo_file.data(), filled.m_photo_file.size(), "%s", photo.c_str());
        ASSERT_TRUE(m_ghost->SetExtract(slot, &filled));
    }

    // Declared before m_cwd, so the folder is removed only after the working directory has left
    // it.
    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::vector<stImageFileData> m_rows;
    clTestMode m_settings;
    std::unique_ptr<clGame> m_game;
    std::unique_ptr<clGhost> m_ghost;
};

TEST_F(OpponentPhotos, WithNoFilledSlotNothingIsLoaded) {
    std::vector<uint8_t> const before = TextureRGB(1609);
    EXPECT_EQ(m_ghost->ExtractFaceLoad(), 0);
    EXPECT_EQ(TextureRGB(1609), before);
}

TEST_F(OpponentPhotos, EachSlotShowsThePhotoItsOwnerAndStoreCallFor) {
    std::vector<uint8_t> const chosenHere = Pattern(3);
    std::vector<uint8_t> const defaultByPeer = Pattern(5);
    std::vector<uint8_t> const chosenByPeer = Pattern(11);
    std::vector<uint8_t> const defaultHere = Pattern(17);
    SaveFile("ghost/camera/PPL-0-000001_Camera.bin", chosenHere);
    // This file exists although it must not be shown. If it were missing, slot 3 would stay
    // unchanged for the wrong reason, and the owner rule would not be tested.
    SaveFile("ghost/camera/PPL-0-000003_Camera.bin", chosenByPeer);
    DataFile("data/ghost/default/camera/fotavi_b_02.bin", defaultByPeer);
    DataFile("data/ghost/default/camera/fotavi_h_19.bin", defaultHere);
    Slot(1, 0, enGhostDB_PinPlayer, "ghost/camera/PPL-0-000001_Camera.bin");
    Slot(2, 2, enGhostDB_Default, "data/ghost/default/camera/fotavi_b_02.bin");
    Slot(3, 3, enGhostDB_NonPinPlayer, "ghost/camera/PPL-0-000003_Camera.bin");
    Slot(4, 0, enGhostDB_PinPlayer, "ghost/camera/missing_Camera.bin");
    Slot(6, 0, enGhostDB_Default, "data/ghost/default/camera/fotavi_h_19.bin");
    // Taken before the load, so the checks below compare with what the textures held, not with an
    // assumed blank image.
    std::vector<uint8_t> const untouched3 = TextureRGB(1612);
    std::vector<uint8_t> const untouched4 = TextureRGB(1613);

    // Slots 1, 2 and 6 count. Slot 3 belongs to another cabinet and the file of slot 4 is missing.
    EXPECT_EQ(m_ghost->ExtractFaceLoad(), 3);
    EXPECT_EQ(TextureRGB(1610), chosenHere);
    EXPECT_EQ(TextureRGB(1611), defaultByPeer) << "a default ghost gets its photo whoever chose it";
    EXPECT_EQ(TextureRGB(1612), untouched3) << "another cabinet's stored player comes over the link";
    EXPECT_EQ(TextureRGB(1613), untouched4) << "a photo that does not open";
    EXPECT_EQ(TextureRGB(1615), defaultHere);
    EXPECT_NE(TextureRGB(1609), chosenHere);
}

}  // namespace
