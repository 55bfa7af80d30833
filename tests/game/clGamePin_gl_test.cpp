// The PIN player's photo file ends up in the own entry's photo texture.
#include "game/clGame.h"

#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clMMTEXCTRL.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <vector>

namespace {

// A photo texture read back as packed RGB.
std::vector<uint8_t> TextureRGB(int texture) {
    // The buffer must hold the whole of level 0 as three bytes per pixel, because glGetTexImage
    // writes as much as the texture has and does not know the buffer's size.
    std::vector<uint8_t> pixels(FOTAVI_BUFFER_SIZE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // With the default alignment of 4, rows whose length is not a multiple of 4 would be padded,
    // and the result could not be compared with the packed photo file.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

class PinPlayerPhoto : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        CreateSaveDirectories();
        // One blank row for each image up to the last photo id, so photo images can be looked up
        // by id without real image files. The rows are a member because the manager is given a
        // bare pointer to them.
        m_rows.assign(clFotaviImageResourceManager::LAST_ID + 1,
                      stImageFileData{"", 0, 0, 0, {0, 0}, {0, 0}, {0, 0}, nsImage::SCENE_NONE});
        mmCreateTextureControler();
        clImageResourceManager::create(m_rows.data(), static_cast<int>(m_rows.size()));
        m_settings.m_param[TM_PCB_ID] = 2;  // own entry 1: its photo slot is image 1606
        m_game = std::make_unique<clGame>();
    }
    // Takes things down from the game outwards: the image manager goes before the texture
    // controller it was created after, and the GL window goes last.
    void TearDown() override {
        m_game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        m_cwd.reset();
        GLTest::TearDown();
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::vector<stImageFileData> m_rows;
    clTestMode m_settings;
    clGhostManager m_store;
    std::unique_ptr<clGame> m_game;
};

TEST_F(PinPlayerPhoto, ThePhotoFileOfTheRecordIsShownInTheOwnPhotoSlot) {
    std::vector<uint8_t> photo(FOTAVI_BUFFER_SIZE);
    // The values run 5, 18, 31, 44 and so on modulo 256, so neighbouring bytes differ and swapped
    // colour channels or a shifted row would not compare equal.
    for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<uint8_t>(i * 13 + 5);
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 31, 1000);
    for (auto& digit : record.m_pin) digit = 4;
    record.m_photo.m_make = true;
    m_store.addPinPlayerData(record);
    clFileSaveSystem file;
    ASSERT_TRUE(file.open(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), "wb"));
    file.write(photo.data(), 1, photo.size());
    ASSERT_TRUE(file.close());
    ASSERT_FALSE(file.isError());

    std::vector<uint8_t> const before = TextureRGB(clImageResourceManager::getInstance()->getTextureHandle(1606));
    // Makes sure the slot does not show this photo already; otherwise the comparison after the
    // load would prove nothing.
    ASSERT_NE(before, photo);
    // The digits are plain values, not characters, and match the twelve set in the record above.
    char const pin[12] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    EXPECT_TRUE(m_game->SetPinPlayerData(pin));
    EXPECT_EQ(TextureRGB(clImageResourceManager::getInstance()->getTextureHandle(1606)), photo);
    // The neighbouring photo slot must stay as it is, which shows that the photo went to the own
    // entry only.
    EXPECT_NE(TextureRGB(clImageResourceManager::getInstance()->getTextureHandle(1605)), photo);
}

}  // namespace
