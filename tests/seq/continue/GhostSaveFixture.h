/*
 * Stages a finished play in memory and on disk, lets the game's own save run on it inside a
 * temporary directory, and gives tests small readers for the bytes that come out. The constructor
 * fills the game state, the photo and the raw trail. A test may then choose a PIN or a stored
 * player before it calls Save, and afterwards it looks at the two trees or at the captured sends.
 * Clock, send hook and singleton pointers are process-wide state, so the destructor has to put
 * them back before the next test starts.
 */
#pragma once

// A finished play on fresh save trees, and a reader of the stored files that follows the record
// layouts byte by byte (it does not use the game's record classes), so that the save is checked
// against the format the stored files must keep.
#include "common/clFileSaveSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clGzip.h"
#include "common/clLocale.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "seq/continue/clGhostSave.h"
#include "support/TempDir.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nsGhostSaveTest {

using nsContinue::clGhostSave;

// 2026-03-10 08:00:00: the game clock reads whole seconds of this source.
inline std::uint64_t g_seconds = 1773129600;
inline std::uint64_t ClockSeconds() { return g_seconds; }

// The sum is made in signed arithmetic so that an offset may be negative: At(-3600) on the
// starting clock is 1773126000, one hour earlier.
inline clDateTime At(std::int64_t secondsFromNow) {
    return clDateTime::fromUnixSeconds(static_cast<std::uint64_t>(static_cast<std::int64_t>(g_seconds) + secondsFromNow));
}

// ---- The stored files, read as bytes ----

// The body of one tree's copy: "" when the copy is missing or its framing does not check.
inline std::string Body(int tree, std::string const& path) {
    std::string body;
    return clFileSaveSystem::ReadCopy(tree, path, body) ? body : std::string();
}

// The file is stored in both trees as valid copies of the same body; that body.
inline std::string StoredBody(std::string const& path) {
    // Uses EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    // After a failure the caller still gets a body, perhaps an empty one, and the readers below
    // then throw on it.
    std::string const first = Body(0, path);
    std::string const second = Body(1, path);
    EXPECT_FALSE(first.empty()) << path << " in save0";
    EXPECT_EQ(first, second) << path << ": the trees differ";
    return first;
}

// One valid copy in either tree is enough, so a false result means that neither tree holds the
// file.
inline bool Stored(std::string const& path) { return !Body(0, path).empty() || !Body(1, path).empty(); }

// Little-endian, built from the highest byte down: 78 56 34 12 gives 0x12345678. The cast to an
// unsigned byte stops sign extension, and at() throws on a body that is too short instead of
// reading past it.
inline std::uint32_t U32(std::string const& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}
inline std::uint16_t U16(std::string const& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b.at(at)) | static_cast<std::uint8_t>(b.at(at + 1)) << 8);
}
inline int I8(std::string const& b, std::size_t at) { return static_cast<std::int8_t>(b.at(at)); }
// The low half comes first. The high half is widened before the shift, because shifting a 32-bit
// value by 32 is undefined.
inline std::int64_t Date(std::string const& b, std::size_t at) {
    return static_cast<std::int64_t>(U32(b, at) | static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}
inline float F32(std::string const& b, std::size_t at) {
    std::uint32_t const bits = U32(b, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An id as the files keep it: type, serial, cabinet.
struct stId {
    int type;
    std::uint32_t serial;
    std::uint32_t pcb;
    bool operator==(stId const& o) const { return type == o.type && serial == o.serial && pcb == o.pcb; }
};
// Takes 12 bytes, three 32-bit words in the order of the struct's fields.
inline stId IdAt(std::string const& b, std::size_t at) {
    return {static_cast<int>(U32(b, at)), U32(b, at + 4), U32(b, at + 8)};
}
inline std::ostream& operator<<(std::ostream& os, stId const& id) {
    return os << "{" << id.type << "," << id.serial << "," << id.pcb << "}";
}
// The serial is padded to six digits: "PPL", 77 and 40 give "PPL-77-000040".
inline std::string Stem(char const* type, int pcb, int serial) {
    char text[64];
    std::snprintf(text, sizeof text, "%s-%d-%06d", type, pcb, serial);
    return text;
}

// The PIN-player record (3704 bytes).
namespace nsPin {
// The tables lie back to back, which gives a check when an offset changes: 56 + 8 cars * 12 = 152,
// 152 + 4 courses * 8 = 184, 184 + 4 * 16 slots * 36 = 2488. The 12-byte id at DUMMY ends the
// record at 3704.
constexpr std::size_t SIZE = 3704, ID = 4, PIN = 16, CAR = 28, COUNT = 30, DATE = 36, ACTIVE = 52, MAKE = 53;
constexpr std::size_t CUSTOM = 56, TRAIL = 152, COURSE_MATE = 184, MATE = 2488, DUMMY = 3692;
// Cars and courses count from 1, so car 3 is at 56 + 2 * 12 = 80. A car of 0 isn't caught: it
// wraps to 44, in front of the table.
inline std::size_t Custom(int car) { return CUSTOM + static_cast<std::size_t>(car - 1) * 12; }
inline std::size_t Trail(int course) { return TRAIL + static_cast<std::size_t>(course - 1) * 8; }
// The slot counts from 0, unlike the course: course 2, slot 0 is at 184 + 16 * 36 = 760.
inline std::size_t CourseMate(int course, int slot) {
    return COURSE_MATE + (static_cast<std::size_t>(course - 1) * 16 + static_cast<std::size_t>(slot)) * 36;
}
}  // namespace nsPin

// The non-PIN record (72 bytes).
namespace nsNonPin {
constexpr std::size_t SIZE = 72, ID = 4, PCB = 16, CAR = 20, DATE = 28, ACTIVE = 44, MAKE = 45, DRESS = 52, TRAIL = 60;
}

// The last-play record (32 bytes).
namespace nsLast {
// The id stands at the very start here, while the two player records have it at byte 4.
constexpr std::size_t SIZE = 32, ID = 0, IS_PLAYER = 12, PCB = 13, DATE = 16;
}

// A failed unpack comes back as readable text, so a comparison with the expected content fails and
// shows the cause.
inline std::string Gunzip(std::string const& packed) {
    std::istringstream in(packed);
    std::ostringstream out;
    return Ungzip(in, out) ? out.str() : std::string("<not gzip>");
}

// Every file under the tree's ghost directories, relative to the tree, sorted.
inline std::vector<std::string> GhostFiles(int tree) {
    std::vector<std::string> files;
    std::string const root = clFileSaveSystem::TreePath(tree);
    for (char const* dir : {"ghost/player/pinplayer", "ghost/player/nonpinplayer", "ghost/player/last", "ghost/camera",
                            "ghost/trail"}) {
        std::error_code error;
        // With the error code argument a missing directory yields no entries instead of an
        // exception. No separator is added between root and dir, so the tree path must already end
        // in one.
        for (auto const& entry : std::filesystem::directory_iterator(root + dir, error)) {
            files.push_back(std::string(dir) + "/" + entry.path().filename().string());
        }
    }
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(files.begin(), files.end());
    return files;
}

// ---- The play ----

class GhostSaveTest : public ::testing::Test {
protected:
    static constexpr int OWN = 1;
    static constexpr int CABINET = 77;
    static constexpr int CAR = 3;
    static constexpr int COURSE = 2;  // London
    static constexpr float GOAL = 83.25f;
    static constexpr int SKILL = 5;
    // Twelve places, four of them digits. 255 marks an empty place, which StoredPinPlayer turns
    // into -1 for the record.
    static constexpr std::uint8_t PIN[12] = {1, 2, 3, 4, 255, 255, 255, 255, 255, 255, 255, 255};

    GhostSaveTest() : work(saves.path()) {
        g_seconds = 1773129600;
        m_previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
        // Needs the working directory already moved by the work member, and must come before
        // WriteRawTrail, since opening a stream creates a file but not its folder.
        CreateSaveDirectories();
        store = std::make_unique<clGhostManager>();
        testMode.m_cabinet_serial = CABINET;
        game.m_own_pcb = OWN;
        game.m_course = COURSE;
        stGamePlayer& own = game.m_entry[OWN];
        own.m_car_id = CAR;
        // The seven part numbers all differ, so two parts swapped in packing show up in a
        // comparison.
        own.m_parts.m_color = static_cast<enCarPartsBodyColorId>(6);
        own.m_parts.m_aero = static_cast<enCarPartsAeroId>(2);
        own.m_parts.m_fin = static_cast<enCarPartsFinId>(3);
        own.m_parts.m_wing = static_cast<enCarPartsWingId>(4);
        own.m_parts.m_bonnet = static_cast<enCarPartsBonnetId>(9);
        own.m_parts.m_vinyl = static_cast<enCarPartsVinylId>(17);
        own.m_parts.m_wheel = static_cast<enCarPartsWheelId>(21);
        own.m_dummy = clGhostId(clGhostId::TYPE_DMY, 12, CABINET);
        game.m_play_result.fGoalTime = GOAL;
        game.m_play_result.nPlayerSkill = SKILL;
        game.m_dressup_progress = 14;
        game.m_photo_consent = true;
        game.m_photo_taken = true;
        // The i / 120 term breaks the 256-byte repeat of i * 7, so shifted or repeated blocks
        // don't match: byte 120 is 841 cut to 8 bits, 73.
        for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<std::uint8_t>(i * 7 + i / 120);
        for (std::size_t i = 0; i < trail.size(); ++i) trail[i] = static_cast<char>((i * 13) % 251);
        WriteRawTrail(trail);
        clGhostSave::sm_send_for_test = [this](stGhostPinPlayerData const& record, int mask, int course) {
            sent.push_back({record.GetId(), mask, course});
        };
    }
    ~GhostSaveTest() override {
        // The hook is static and its lambda holds this fixture's address, so it must not outlive
        // the fixture.
        clGhostSave::sm_send_for_test = nullptr;
        clFileSaveSystem::SetWriteFaultHook(nullptr);
        store.reset();
        clGhostManager::sm_instance = nullptr;
        // Destructors leave the singletons' pointers to their owners.
        if (clTestMode::sm_instance == &testMode) clTestMode::sm_instance = nullptr;
        // Cleared only while it still points at this fixture's game; another instance set by a
        // test is left alone.
        if (clGame::getInstance() == &game) clGame::sm_instance = nullptr;
        clLocale::SetSystemSecondsSource(m_previous);
    }

    // The raw trail where the race engine writes it.
    void WriteRawTrail(std::string const& bytes) {
        std::string const path = "save0/tmp/trail.bin";
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the game is given the path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::snprintf(game.m_trail_path.data(), game.m_trail_path.size(), "%s", path.c_str());
    }

    // Pass true for a PIN that is new with this play, and false together with StoredPinPlayer for
    // one already on file.
    void UsePin(bool registered) {
        game.m_use_pin = true;
        game.m_pin_registered = registered;
        clGame::SetStGamePlayerPinCode(&game.m_entry[OWN], reinterpret_cast<char const*>(PIN));
    }

    // A stored PIN player with the fixture's PIN, its files written as a save writes them.
    stGhostPinPlayerData StoredPinPlayer(int serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, CABINET);
        for (std::size_t i = 0; i < 12; ++i) record.m_pin[i] = PIN[i] <= 9 ? static_cast<char>(PIN[i]) : -1;
        record.m_history.m_count = 7;
        record.m_history.m_date = At(-3600);
        record.m_photo.m_make = false;
        record.m_custom[CAR - 1].m_count = 10;
        EXPECT_TRUE(record.Save(""));
        // The manager was built before this record existed, so the record is handed to it as well
        // as written to disk. The counts of 7 and 10 let a following save be seen as 8 and 11.
        store->addPinPlayerData(record);
        return record;
    }

    void Save(bool decided = false) {
        clGhostSave::stScreen screen;
        screen.decided = decided;
        screen.photo = photo;
        // Nothing waits here: each yield is only counted in frames, so the save runs to its end
        // within this one call.
        screen.yield = [this] { ++frames; };
        clGhostSave save(game, work_record, screen);
        save.Save();
    }

    struct stSent {
        clGhostId id;
        int mask;
        int course;
    };

    // The order matters: work is built from the path of saves, and because members are destroyed
    // in reverse, work goes before saves does.
    TempDir saves;
    ScopedWorkingDirectory work;
    clLocale::tfSystemSeconds m_previous = nullptr;
    clGame game;
    clTestMode testMode;
    std::unique_ptr<clGhostManager> store;
    stGhostPinPlayerData work_record;
    std::vector<std::uint8_t> photo = std::vector<std::uint8_t>(FOTAVI_BUFFER_SIZE);
    std::string trail = std::string(5000, '\0');
    std::vector<stSent> sent;
    int frames = 0;
};

}  // namespace nsGhostSaveTest
