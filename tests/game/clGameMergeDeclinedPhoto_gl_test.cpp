// A linked cabinet's newer record of a player who declined the photo service: the receiving
// cabinet deletes its photo of the player from both trees, and the race entries' picture that
// showed it (entry list and rival markers) shows the no-data picture.
#include "game/clGame.h"

#include "MergePackage.h"
#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clMMTEXCTRL.h"
#include "game/clGhost.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <boost/filesystem.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nsMergeTest;

constexpr uint8_t NODATA_BYTE = 0xEE;

std::vector<uint8_t> TextureRGB(int image) {
    std::vector<uint8_t> pixels(FOTAVI_BUFFER_SIZE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(clImageResourceManager::getInstance()->getTextureHandle(image)));
    // Packs the rows without padding. With the default alignment of 4, a row whose length in bytes
    // isn't a multiple of 4 would be padded, and the read could run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Byte i is i * seed + 7 cut to 8 bits: seed 3 starts 7, 10, 13 and seed 5 starts 7, 12, 17. Two
// players' photos can so be told apart, and neither looks like the flat no-data picture.
std::vector<uint8_t> Pattern(int seed) {
    std::vector<uint8_t> photo(FOTAVI_BUFFER_SIZE);
    for (size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<uint8_t>(i * static_cast<size_t>(seed) + 7);
    return photo;
}

// With the stored record an hour old, 0 hours makes the received one an hour newer and -2 makes it
// an hour older.
struct stKeptCase {
    int receivedHours;  // from now; the stored record is an hour old
    bool consent;
};

class DeclinedPhoto : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Paths such as data/other below are relative, so the working directory moves into the
        // temporary one before any directory or file is made.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        CreateSaveDirectories();
        std::filesystem::create_directories("data/other");
        std::ofstream("data/other/fotavi_nodata.bin", std::ios::binary)
            << std::string(static_cast<size_t>(FOTAVI_BUFFER_SIZE), static_cast<char>(NODATA_BYTE));
        // One row for each id from 0 to LAST_ID. The table is handed over by pointer, and as a
        // member it stays alive until after TearDown has destroyed the manager.
        m_rows.assign(clFotaviImageResourceManager::LAST_ID + 1,
                      stImageFileData{"", 0, 0, 0, {0, 0}, {0, 0}, {0, 0}, nsImage::SCENE_NONE});
        mmCreateTextureControler();
        clImageResourceManager::create(m_rows.data(), static_cast<int>(m_rows.size()));
        m_settings.m_param[TM_PCB_ID] = 1;  // own cabinet index 0
        m_store = std::make_unique<clGhostManager>();
        m_game = std::make_unique<clGame>();
        m_ghost = std::make_unique<clGhost>();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the ghost, game and store go before the image manager,
        // the image manager before the texture controller, and the working directory is given up
        // before m_dir is destroyed with the fixture.
        m_ghost.reset();
        clGhost::sm_instance = nullptr;
        m_game.reset();
        clGame::sm_instance = nullptr;
        m_store.reset();
        clGhostManager::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clImageResourceManager::destroyInstance();
        mmDestoryTextureControler();
        m_cwd.reset();
        GLTest::TearDown();
    }
    static void SaveFile(std::string const& name, std::vector<uint8_t> const& bytes) {
        clFileSaveSystem file;
        ASSERT_TRUE(file.open(name, "wb"));
        file.write(bytes.data(), 1, bytes.size());
        ASSERT_TRUE(file.close());
    }
    // True if at least one copy is left. A false result therefore means the photo is gone from
    // both trees, while a true one doesn't say that both copies remain.
    static bool InEitherTree(std::string const& path) {
        return boost::filesystem::exists(clFileSaveSystem::TreePath(0) + path) ||
               boost::filesystem::exists(clFileSaveSystem::TreePath(1) + path);
    }
    // A stored player of this cabinet who gave consent an hour ago, with its photo on disk and
    // in an opponent slot of the entry list.
    void StorePlayerShown(int course, int serial, int slot, std::vector<uint8_t> const& photo, std::string& photoPath) {
        clDateTime date;
        date.addHour(-1, false, 0);
        enGhostDB db = enGhostDB_PinPlayer;
        // A negative course stands for a pin player, whose record and photo name are made without
        // a course.
        if (course < 0) {
            stGhostPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1);
            record.m_history.m_date = date;
            record.m_photo.m_active = true;
            m_store->Save(record);
            photoPath = nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None);
        } else {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, 1);
            record.m_history.m_date = date;
            record.m_photo.m_active = true;
            ASSERT_TRUE(m_store->addNonPinPlayerData(course, record));
            // The store is given the course counted from 0 and the file name an id one higher, so
            // course 2 is named with id 3.
            photoPath = nsGhostData::GetPhotoFileName(record.GetId(), static_cast<enGameCourseId>(course + 1));
            db = enGhostDB_NonPinPlayer;
        }
        SaveFile(photoPath, photo);
        stGhostExtract filled;
        filled.m_owner_pcb = 0;
        filled.m_car = 3;
        filled.m_skill = 4;
        filled.m_ghost_db = db;
        filled.m_id = clGhostId(course < 0 ? clGhostId::TYPE_PPL : clGhostId::TYPE_NPL, serial, 1);
        std::snprintf(filled.m_photo_file.data(), filled.m_photo_file.size(), "%s", photoPath.c_str());
        ASSERT_TRUE(m_ghost->SetExtract(slot, &filled));
    }
    void ReceiveKept(stKeptCase const& c);
    void ReceiveDeclined(int course, std::array<int, stNetGhostMerge::FILES> const& sizes);
    void Receive(stPackage const& package) {
        m_game->m_attract = true;
        ASSERT_TRUE(m_game->SetMerge(package.bytes[5] == stNetGhostMerge::KIND_PIN,
                                     reinterpret_cast<char const*>(package.bytes.data()), static_cast<int>(package.bytes.size())));
        // The merge may take several frames. The limit of 20 ends the loop if it stalls, and the
        // assertion after it then fails on a slot still busy instead of the test hanging.
        for (int frame = 0; frame < 20 && (m_game->busyMergeSlots() > 0 || m_game->m_regist_count > 0); ++frame) m_game->Update();
        ASSERT_EQ(m_game->busyMergeSlots(), 0);
    }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::vector<stImageFileData> m_rows;
    clTestMode m_settings;
    std::unique_ptr<clGhostManager> m_store;
    std::unique_ptr<clGame> m_game;
    std::unique_ptr<clGhost> m_ghost;
};

// A cabinet shows a stored player's photo in the entry list and receives that player's newer
// record without consent.
void DeclinedPhoto::ReceiveDeclined(int course, std::array<int, stNetGhostMerge::FILES> const& sizes) {
    std::vector<uint8_t> const noData(static_cast<size_t>(FOTAVI_BUFFER_SIZE), NODATA_BYTE);
    int const serial = 70;
    std::string declinedPath;
    std::string keptPath;
    StorePlayerShown(course, serial, 1, Pattern(3), declinedPath);
    // The second player, serial 71 in slot 2, gets no package, so their file and picture 1611 show
    // that the deletion leaves other players alone.
    StorePlayerShown(course, serial + 1, 2, Pattern(5), keptPath);
    ASSERT_EQ(m_ghost->ExtractFaceLoad(), 2);
    // Makes sure the photo was on show first, or finding the no-data picture afterwards would
    // prove nothing. Slot 1 appears as picture 1610 and slot 2 as 1611.
    ASSERT_EQ(TextureRGB(1610), Pattern(3));

    // Dated now, an hour newer than the stored record, and without consent. Both are needed for
    // the deletion, as the two kept cases at the end show.
    stRecordFields const fields{clDateTime(), false};
    Receive(MakePackage(course, sizes, serial, &fields));

    EXPECT_FALSE(InEitherTree(declinedPath)) << declinedPath;
    EXPECT_EQ(TextureRGB(1610), noData) << "the entry list's picture of the player";
    std::vector<uint8_t> shown(static_cast<size_t>(FOTAVI_BUFFER_SIZE));
    // The pixels the manager hands out are checked as well as the texture, so a change that
    // reaches just one of them fails.
    clImageResourceManager::getInstance()->getFotaviBuffer(1610, shown.data(), FOTAVI_BUFFER_SIZE);
    EXPECT_EQ(shown, noData);
    EXPECT_TRUE(InEitherTree(keptPath)) << "another player's photo stays";
    EXPECT_EQ(TextureRGB(1611), Pattern(5));
}

TEST_F(DeclinedPhoto, APinPlayersNewerRecordWithoutConsentTakesItsPhotoFromBothTreesAndFromTheEntryList) {
    ReceiveDeclined(-1, {3704, 0, 300, 0, 0, 0});
}

TEST_F(DeclinedPhoto, ANonPinPlayersNewerRecordWithoutConsentInAMergeTakesItsPhotoFromBothTreesAndFromTheEntryList) {
    ReceiveDeclined(2, {72, 0, 300, 0, 0, 0});
}

// Runs the pin player's exchange with one condition of the deletion changed, and expects both the
// file and the picture to be as before.
void DeclinedPhoto::ReceiveKept(stKeptCase const& c) {
    int const serial = 90;
    std::string photoPath;
    StorePlayerShown(-1, serial, 1, Pattern(7), photoPath);
    ASSERT_EQ(m_ghost->ExtractFaceLoad(), 1);
    stRecordFields fields{clDateTime(), c.consent};
    fields.date.addHour(c.receivedHours, false, 0);
    Receive(MakePackage(-1, {3704, 0, 300, 0, 0, 0}, serial, &fields));
    EXPECT_TRUE(InEitherTree(photoPath));
    EXPECT_EQ(TextureRGB(1610), Pattern(7));
}

TEST_F(DeclinedPhoto, ANewerRecordWithConsentKeepsThePhoto) { ReceiveKept({0, true}); }

// Consent is missing here, but the record is an hour older than the stored one, so it doesn't
// override the consent given later.
TEST_F(DeclinedPhoto, AnOlderRecordWithoutConsentKeepsThePhoto) { ReceiveKept({-2, false}); }

}  // namespace
