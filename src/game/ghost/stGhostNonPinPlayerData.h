#pragma once

#include "common/teBound.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostCustom.h"
#include "game/ghost/stGhostHeader.h"
#include "game/ghost/stGhostHistory.h"
#include "game/ghost/stGhostPhoto.h"
#include "game/ghost/stGhostTrail.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stMergeJudgeData;

// A stored run of a player without PIN on one course (the course is the store's and the file
// name's, not the record's). Its file, ghost/player/nonpinplayer/<stem>_<course>.gst, holds
// exactly this 72-byte image (little-endian, version 0):
//    0 version  4 id (NPL)  16 link position of the saving cabinet (i8, 0-3)  20 history (24)
//   44 photo flags (2)  48 customisation of the car used (12)  60 trail (8)  68 life time (u8)
struct stGhostNonPinPlayerData {
    static constexpr size_t IMAGE_SIZE = 72;
    static constexpr size_t PCB = 16;
    static constexpr size_t HISTORY = 20;
    static constexpr size_t PHOTO = 44;
    static constexpr size_t CUSTOM = 48;
    static constexpr size_t TRAIL = 60;
    static constexpr size_t LIFE_TIME = 68;

    stGhostHeader m_header;
    teBound<int8_t, 0, 3, 0> m_pcb;
    stGhostHistory m_history;
    stGhostPhoto m_photo;
    stGhostCustom m_custom;
    stGhostTrail m_trail;
    teBound<uint8_t, 0, 255, 0> m_life_time;

    stGhostNonPinPlayerData() = default;
    // A default record carrying the id and last-play date of a merge summary.
    explicit stGhostNonPinPlayerData(stMergeJudgeData const& judge);

    // Resets the play data; keeps the id, link position, last-play date and life time.
    void Init();
    // Init(), then the id and last-play date of a merge summary (its kind and course unread).
    void Init(stMergeJudgeData const& judge);
    // As the PIN record's Load, for a version-0 non-PIN record of exactly 72 bytes.
    bool Load(std::string const& path);
    // Writes "ghost/player/nonpinplayer/" + stem + "_" + suffix + ".gst" (callers pass the course
    // name); false when it cannot be written.
    bool Save(std::string suffix) const;
    // Deletes the record file of the course, then its photo and trail.
    void Remove(enGameCourseId course) const;
    void GetRemoveList(std::vector<std::string>* list, enGameCourseId course) const;
    clGhostId const& GetId() const { return m_header.m_id; }
    // The 87-bit merge summary (id and last-play date), rounding the record as the PIN
    // record's does.
    void GetMergeJudgeData(stMergeJudgeData& judge);

    std::vector<uint8_t> GetImage() const;
    // Takes an image of exactly IMAGE_SIZE bytes; false, keeping the record, for another size.
    bool SetImage(std::vector<uint8_t> const& image);

private:
    void TakeJudgeFields(stMergeJudgeData const& judge);
};
