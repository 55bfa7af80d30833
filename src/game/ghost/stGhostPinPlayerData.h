#pragma once

#include "common/teBound.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostCustom.h"
#include "game/ghost/stGhostHeader.h"
#include "game/ghost/stGhostHistory.h"
#include "game/ghost/stGhostMate.h"
#include "game/ghost/stGhostPhoto.h"
#include "game/ghost/stGhostTrail.h"

#include <boost/array.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stMergeJudgeData;

// A PIN: 12 digits 0-9, -1 where no digit was given.
using tGhostPin = boost::array<teBound<char, -1, 9, -1>, 12>;

// A stored PIN player, one record per player. Its file, ghost/player/pinplayer/<stem>.gst, holds
// exactly this 3704-byte image (little-endian, version 0):
//     0 version  4 id (PPL)  16 PIN (12 i8)  28 history (24)  52 photo flags (2)
//    56 customisation of cars 1-8 (8 x 12)  152 trails of courses 1-4 (4 x 8)
//   184 course mates (4 courses x 16 x 36)  2488 mates (100 ids)  3688 life time (u8)
//  3692 dummy id
struct stGhostPinPlayerData {
    static constexpr size_t IMAGE_SIZE = 3704;
    static constexpr int CARS = 8;
    static constexpr int COURSES = 4;
    static constexpr int COURSE_MATES = 16;
    static constexpr int MATES = 100;
    static constexpr size_t PIN = 16;
    static constexpr size_t HISTORY = 28;
    static constexpr size_t PHOTO = 52;
    static constexpr size_t CUSTOM = 56;
    static constexpr size_t TRAIL = 152;
    static constexpr size_t COURSE_MATE = 184;
    static constexpr size_t MATE = 2488;
    static constexpr size_t LIFE_TIME = 3688;
    static constexpr size_t DUMMY = 3692;

    stGhostHeader m_header;
    tGhostPin m_pin;
    stGhostHistory m_history;
    stGhostPhoto m_photo;
    std::array<stGhostCustom, CARS> m_custom;                                   // element car - 1
    std::array<stGhostTrail, COURSES> m_trail;                                  // element course - 1
    std::array<std::array<stGhostMate, COURSE_MATES>, COURSES> m_course_mate;  // element course - 1
    std::array<clGhostId, MATES> m_mate;
    teBound<uint8_t, 0, 255, 0> m_life_time;  // times chosen as an opponent, stops at 255
    clGhostId m_dummy;  // the dummy id the player's race entry carried when the PIN was registered

    stGhostPinPlayerData() = default;
    // A default record carrying the id, last-play date and PIN of a merge summary.
    explicit stGhostPinPlayerData(stMergeJudgeData const& judge);

    // Resets the play data; keeps the id, PIN, last-play date, mates, course-mate ids, skip
    // counters and dates, life time and dummy id. Course-mate counts become 0.
    void Init();
    // Init(), then the id, last-play date and PIN of a merge summary (its kind and course unread).
    void Init(stMergeJudgeData const& judge);
    // Reads a record file: false, the record unchanged, when no intact copy exists; false, the
    // record a default one, when the body is not exactly the image or not a version-0 PIN record.
    bool Load(std::string const& path);
    // Writes the record file: "ghost/player/pinplayer/" + (name, or the id's stem when empty) +
    // ".gst"; false when it cannot be written.
    bool Save(std::string name) const;
    // Deletes the record file, then the photo and the trails of courses 1-4.
    void Remove() const;
    // Appends the paths Remove deletes: photo, trails of courses 1-4, record file.
    void GetRemoveList(std::vector<std::string>* list) const;
    clGhostId const& GetId() const { return m_header.m_id; }
    // All 12 digits equal (a missing digit only matches a missing digit).
    bool IsSelfPin(tGhostPin const& pin) const;
    // Writes the 135-bit merge summary (id, last-play date to the second, PIN) into the judge
    // bits of the entry, leaving its kind, course and the bits past the stream alone. The record
    // itself takes exactly what the summary carries (type bounded to 0-6, the date cut to whole
    // seconds in 2010-2099), so that a record and its summary compare equal on every cabinet.
    void GetMergeJudgeData(stMergeJudgeData& judge);

    // Mates (players raced with on any course) and course mates. A participant without PIN is
    // kept under a dummy id until a player registers with it; the holder of a dummy id is the
    // first stored PIN player, in store order, whose m_dummy it is.
    // The number of mate slots holding PIN-player ids, plus dummy ids unless excludeDummy.
    int GetMateSum(bool excludeDummy) const;
    // Adds each id in order unless it is invalid, this player or a mate already; a dummy id with
    // a holder stands for the holder (nothing is added when the holder is a mate already). An id
    // takes the first empty slot, else the first dummy slot; with neither, the rest are dropped.
    void AddMate(std::vector<clGhostId>& ids);
    // False for the invalid id.
    bool HasMate(clGhostId const& id) const;
    // The first slot holding a dummy id; -1 when none.
    int GetDummyMateIndex() const;
    // Counts a race with each player on course index 0-3: a mate met again gets one more race
    // and today's date; a new one takes a blank entry, else replaces the entry whose player is no
    // longer stored or, failing that, played longest ago. A dummy id with a holder is rewritten in
    // ids to the holder's id (and skipped when the holder is on the course already).
    void AddCourseMate(std::vector<clGhostId>& ids, int course);
    // The same for the stored PIN players with these PINs (unknown PINs are passed over).
    void AddCourseMate(std::vector<tGhostPin>& pins, int course);
    // The first entry of course index 0-3 holding id; -1 when none (or another index).
    int GetCourseMateIndex(clGhostId const& id, int course) const;
    // The first blank entry of course index 0-3; -1 when none.
    int GetCourseMateBlankIndex(int course) const;
    // The first blank entry, else the entry a new course mate replaces.
    int GetCourseMateOldestIndex(int course) const;
    // Replaces dummy ids among the course mates by their holders' ids; a dummy whose holder is
    // this player or already a mate of that course is blanked. Counts, skip counters and dates stay.
    void UpdateCourseMate();
    // The same for the 100 mate slots: a dummy whose holder is already a mate is emptied.
    void UpdateMateSum();

    std::vector<uint8_t> GetImage() const;
    // Takes an image of exactly IMAGE_SIZE bytes; false, keeping the record, for another size.
    bool SetImage(std::vector<uint8_t> const& image);

private:
    void TakeJudgeFields(stMergeJudgeData const& judge);
};
