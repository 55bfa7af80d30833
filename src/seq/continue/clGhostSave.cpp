/*
 * Works out what a finished play leaves behind and writes it to disk, then into the ghost store.
 * Save takes the PIN or the non-PIN path; each fixes the player's id first, because the photo and
 * trail file names come from it, then writes those two files, and writes the record last with
 * flags telling which of them were stored. Only a written record sets m_saved, which SaveLastPlay
 * reads, so that must run after the player path. Photo and trail writes go through WriteEvicting,
 * which may remove stored players to make room.
 */
#include "seq/continue/clGhostSave.h"

#include "common/clFileSaveSystem.h"
#include "common/clGzip.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "testmode/clTestMode.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace nsContinue {

namespace {

constexpr int LAST_PLAY_SERIAL = 0;
constexpr int LAST_PLAY_PCB = 0;
constexpr int PCB_LAST = 3;
constexpr int CAR_FIRST = 1;
constexpr int CAR_LAST = 12;
constexpr int SKILL_LAST = 8;
constexpr int PROGRESS_LAST = 255;
constexpr std::uint32_t PLAY_COUNT_LAST = 65535;
constexpr std::uint32_t CAR_COUNT_LAST = 4294967295u;
// The link's join states of a cabinet that is racing or finishing a race: it takes no record now.
constexpr int RACING_STATES[] = {20, 21, 22};

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Course ids start at 1, so callers subtract 1 to index the per-course tables. Holding the value
// in range keeps those indices valid.
enGameCourseId CourseOf(clGame const& game) {
    return static_cast<enGameCourseId>(Clamp(game.m_course, enGameCourseId_Chicago, enGameCourseId_NewYork));
}

// Frees the room of one player after a write ran out of space: the non-PIN player with the oldest
// last play of all courses, else the PIN player with the oldest last play who is not `keep`.
bool EvictOne(clGhostId const& keep) {
    clGhostManager* const store = clGhostManager::getInstance();
    if (store == nullptr) return false;
    stGhostNonPinPlayerData const* oldest = nullptr;
    int oldestIndex = -1;
    for (int index = 0; index < clGhostManager::COURSES; ++index) {
        auto const list = store->getNonPinPlayerDataList(static_cast<enGameCourseId>(index + 1));
        for (stGhostNonPinPlayerData const* const record : list) {
            if (record->GetId() == keep) continue;
            if (oldest == nullptr || record->m_history.m_date < oldest->m_history.m_date) {
                oldest = record;
                oldestIndex = index;
            }
            // Only the first record other than keep is compared for each course, which relies on
            // the store listing the oldest play first.
            break;
        }
    }
    if (oldest != nullptr) {
        // The id is copied before the removal, because the record pointer belongs to the store and
        // may not outlive it.
        clGhostId const id = oldest->GetId();
        std::printf("[SAVE] no space: evicting non-PIN player %s\n", id.getFileName().c_str());
        store->remove(id, oldestIndex);
        store->updateNonPinDataListDate();
        return true;
    }
    // Reached only when there is no non-PIN player to remove. The first record that is not keep is
    // taken, so this list too must start with the oldest play.
    for (stGhostPinPlayerData const* const record : store->getPinPlayerDataList()) {
        if (record->GetId() == keep) continue;
        clGhostId const id = record->GetId();
        std::printf("[SAVE] no space: evicting PIN player %s\n", id.getFileName().c_str());
        store->remove(id, -1);
        store->updatePinDataListDate();
        return true;
    }
    return false;
}

bool WriteOnce(std::string const& path, std::string const& body, bool& noSpace) {
    clFileSaveSystem file;
    noSpace = false;
    if (!file.open(path, std::ios_base::out | std::ios_base::binary)) {
        noSpace = file.isNoSpace();
        return false;
    }
    // The body is written as one item, so success is a count of 1; an empty body still counts as
    // written.
    bool const written = file.write(body.data(), body.size(), 1) == 1 || body.empty();
    bool const closed = file.close();
    // Asked again after close, because buffered data may reach the disk only then and run out of
    // space there.
    noSpace = file.isNoSpace();
    return written && closed;
}

std::string ImageText(std::vector<std::uint8_t> const& image) { return std::string(image.begin(), image.end()); }

}  // namespace

clGhostSave::clGhostSave(clGame& game, stGhostPinPlayerData& work, stScreen screen)
    : m_game(game), m_work(work), m_screen(std::move(screen)) {}

bool clGhostSave::WriteEvicting(std::string const& path, std::string const& body, clGhostId const& keep) {
    // With a limit of 3 the file is tried up to four times: the failures at evicted 0, 1 and 2
    // each remove one player, and the one at 3 gives up. It ends sooner when EvictOne finds nobody
    // to remove.
    for (int evicted = 0;; ++evicted) {
        bool noSpace = false;
        if (WriteOnce(path, body, noSpace)) return true;
        if (!noSpace) {
            std::printf("[SAVE] could not write %s (the trees refuse it); no player is evicted\n", path.c_str());
            return false;
        }
        if (evicted == EVICTIONS_PER_WRITE || !EvictOne(keep)) {
            std::printf("[SAVE] could not write %s: no space left after %d evictions\n", path.c_str(), evicted);
            return false;
        }
    }
}

bool clGhostSave::WriteTrail(std::string const& rawPath, std::string const& storePath, clGhostId const& keep) {
    if (rawPath.empty()) return false;
    std::string raw;
    {
        // The inner scope closes the stream before the file is removed, since some platforms
        // refuse to delete an open file.
        std::ifstream in(rawPath, std::ios::binary);
        if (!in) {
            std::printf("[SAVE] no trail at %s\n", rawPath.c_str());
            return false;
        }
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Used once: whatever happens below, the next race's save must not find this trail.
    std::remove(rawPath.c_str());
    if (raw.empty()) {
        std::printf("[SAVE] empty trail at %s\n", rawPath.c_str());
        return false;
    }
    std::istringstream in(raw);
    std::ostringstream packed;
    if (!Gzip(in, packed)) {
        std::printf("[SAVE] could not compress the trail of %s\n", rawPath.c_str());
        return false;
    }
    return WriteEvicting(storePath, packed.str(), keep);
}

int clGhostSave::NextPinSerial(int cabinetSerial) {
    clTestMode* const testMode = clTestMode::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();
    // The counter is loaded before the search and saved after it, so serials carry on from one
    // play to the next. Without the test mode object the search starts at 0 and nothing is kept.
    if (testMode != nullptr) testMode->LoadDummyGhostId();
    int counter = testMode != nullptr ? testMode->m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] : 0;
    int serial = 0;
    for (int probe = 0; probe < PIN_SERIAL_PROBES; ++probe) {
        // The clamp brings a counter that is out of range back into 0 to 999999, and the next
        // value wraps: if 999999 is free it is returned and 0 is saved.
        serial = Clamp(counter, 0, PIN_SERIAL_PROBES - 1);
        counter = (serial + 1) % PIN_SERIAL_PROBES;
        if (store == nullptr || !store->has(clGhostId(clGhostId::TYPE_PPL, serial, cabinetSerial))) break;
    }
    if (testMode != nullptr) {
        testMode->m_dummy_ghost_id[clTestMode::PIN_SERIAL_WORD] = counter;
        if (!testMode->SaveDummyGhostId()) std::printf("[SAVE] could not save the next PIN player serial\n");
    }
    return serial;
}

int clGhostSave::NextNonPinSerial(int pcb, enGameCourseId course) {
    clGhostManager const* const store = clGhostManager::getInstance();
    // There is no counter here, so the lowest free serial is used again once its player is gone:
    // with 0 and 2 taken the result is 1. Without a store it is 0.
    for (int serial = 0; serial < NON_PIN_SERIAL_LAST; ++serial) {
        if (store == nullptr || !store->has(clGhostId(clGhostId::TYPE_NPL, serial, pcb), course)) return serial;
    }
    return NON_PIN_SERIAL_LAST;
}

clDateTime clGhostSave::NextPlayDate(clDateTime const& stored, clDateTime const& now) {
    // Keeps a player's dates rising even when the clock stands still or was set back, which
    // matters because eviction goes by the oldest date: stored 10:05 with now 10:05 or 09:00 gives
    // 10:06.
    if (stored < now) return now;
    clDateTime later = stored;
    later.addMinute(1, false, 0);
    return later;
}

std::uint32_t clGhostSave::PackParts(stCarParts const& parts) {
    // The mask keeps an oversized value from spilling into the next field. Colour 2, aero 1 and
    // wheel 3 with the rest 0 give 2 + 16 + 12582912 = 12582930.
    auto const field = [](int value, int first, int width) {
        return (static_cast<std::uint32_t>(value) & ((1u << width) - 1u)) << first;
    };
    return field(parts.m_color, 0, 4) | field(parts.m_aero, 4, 3) | field(parts.m_fin, 7, 3) |
           field(parts.m_wing, 10, 3) | field(parts.m_bonnet, 13, 4) | field(parts.m_vinyl, 17, 5) |
           field(parts.m_wheel, 22, 5);
}

int clGhostSave::SendMask() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) return 0;
    // Bit n stands for cabinet position n: with 1 and 3 found and 3 in state 21 the mask is 2.
    int mask = 0;
    for (int pcb = 0; pcb < 4; ++pcb) {
        if (!net->CheckFound(pcb)) continue;
        bool racing = false;
        for (int const state : RACING_STATES) racing = racing || net->isJoinState(pcb, state);
        if (!racing) mask |= 1 << pcb;
    }
    return mask;
}

void clGhostSave::Save() {
    // Cleared first, so that a path that returns early leaves the invalid id and not that of an
    // earlier save. m_now is set once, as the common base for the dates of all records of this
    // play.
    m_saved = clGhostId();
    m_now = clDateTime();
    if (m_game.m_use_pin) {
        SavePinPlayer();
    } else {
        SaveNonPinPlayer();
    }
    SaveLastPlay();
    // A play whose trail was not kept must not leave it for the next play's save to take.
    if (m_game.m_trail_path[0] != '\0') std::remove(m_game.m_trail_path.data());
}

bool clGhostSave::WritePhoto(std::string const& path, clGhostId const& keep) const {
    if (m_screen.photo.empty()) return false;
    return WriteEvicting(path, ImageText(m_screen.photo), keep);
}

bool clGhostSave::StoreTrail(clGhostId const& id) const {
    // The id serves twice: it names the trail file, and it is the player whom eviction must spare.
    return WriteTrail(m_game.m_trail_path.data(), nsGhostData::GetTrailFileName(id, CourseOf(m_game)), id);
}

void clGhostSave::SavePinPlayer() {
    clGhostManager* const store = clGhostManager::getInstance();
    stGamePlayer const& own = SeqOwnEntryForRead(m_game);
    std::array<char, 12> const pin = PinForStore(clGame::GetStGamePlayerPinCode(&own));
    enGameCourseId const course = CourseOf(m_game);
    int const courseIndex = course - 1;

    m_work.Init();
    bool isNew = m_game.m_pin_registered;
    // A successful search fills m_work with the stored record, which the rest of the method then
    // updates. A play with m_pin_registered set skips the search.
    if (!isNew && (store == nullptr || !store->searchByPin(pin.data(), m_work))) {
        std::printf("[SAVE] the PIN player's record is no longer stored: saved as a new PIN player\n");
        isNew = true;
    }
    if (isNew) {
        // Starts from a fresh record, so that nothing is left over from a failed search. The new
        // id must be in place before GetId is called below.
        m_work = stGhostPinPlayerData();
        clTestMode const* const testMode = clTestMode::getInstance();
        int const cabinet = testMode != nullptr ? testMode->GetCabinetSerial() : 1;
        int const serial = NextPinSerial(cabinet);
        m_work.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, cabinet);
        for (std::size_t i = 0; i < pin.size(); ++i) m_work.m_pin[i] = pin[i];
        m_work.m_dummy = clGame::GetDummyGhostId(&own);
    }
    clGhostId const id = m_work.GetId();

    int const car = Clamp(own.m_car_id, CAR_FIRST, CAR_LAST);
    m_work.m_history.m_car = static_cast<int8_t>(car);
    // Held at 65535, as the sum is narrowed to 16 bits and would otherwise wrap to 0.
    m_work.m_history.m_count = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(m_work.m_history.m_count.get() + 1u, PLAY_COUNT_LAST));
    m_work.m_history.m_date = isNew ? m_now : NextPlayDate(m_work.m_history.m_date, m_now);

    // Without consent a new photo is neither stored nor sent; the flag tells whether one is.
    m_work.m_photo.m_active = m_game.m_photo_consent;
    if (m_game.m_photo_taken && m_game.m_photo_consent) {
        bool const stored = WritePhoto(nsGhostData::GetPhotoFileName(id, course), id);
        // A failed write leaves the flag of an earlier photo standing.
        m_work.m_photo.m_make = m_work.m_photo.m_make || stored;
    }

    // Cars above 8 have no customisation of their own (the record keeps eight).
    if (car <= stGhostPinPlayerData::CARS) {
        // Car ids start at 1, so cars 1 to 8 use slots 0 to 7.
        stGhostCustom& custom = m_work.m_custom[static_cast<std::size_t>(car - 1)];
        custom.m_count = custom.m_count == CAR_COUNT_LAST ? CAR_COUNT_LAST : custom.m_count + 1u;
        custom.m_progress = static_cast<std::uint8_t>(Clamp(m_game.m_dressup_progress, 0, PROGRESS_LAST));
        custom.m_dress = PackParts(own.m_parts);
    }

    stGhostTrail& trail = m_work.m_trail[static_cast<std::size_t>(courseIndex)];
    // After a time-up the course's trail is marked invalid and no new one is stored; its skill and
    // time stay as they were, and Save removes the raw file at its end.
    if (m_game.m_time_up) {
        trail.m_valid = false;
    } else {
        bool const stored = StoreTrail(id);
        trail.m_skill = static_cast<int8_t>(Clamp(m_game.m_play_result.nPlayerSkill, 0, SKILL_LAST));
        trail.m_valid = stored;
        trail.m_time = m_game.m_play_result.fGoalTime;
    }

    AddBattleMates();

    // The record file is what the store loads at the next boot and what the link reads to send
    // the player: without it written, the store keeps the player as it was and nothing is sent,
    // or a returning player's old record would travel with the new photo and trail.
    if (!m_work.Save("")) {
        std::printf("[SAVE] could not write the record of %s\n", id.getFileName().c_str());
        return;
    }
    if (store != nullptr) {
        if (isNew) {
            store->addPinPlayerData(m_work);
        } else {
            store->Save(m_work);
        }
    }
    Send();
    m_saved = id;
}

// Enters the battle's players in m_work by PIN and by dummy id. It changes only the record in
// memory, so it has to run before that record is saved.
void clGhostSave::AddBattleMates() {
    int const course = CourseOf(m_game) - 1;
    int const own = m_game.OwnEntry();
    std::vector<tGhostPin> pins;
    std::vector<clGhostId> ids;
    for (int pcb = 0; pcb < 4; ++pcb) {
        // Bit n marks entry n: a value of 5 takes entries 0 and 2.
        if ((m_game.m_battle_bits >> pcb & 1) == 0) continue;
        stGamePlayer const& entry = m_game.m_entry[static_cast<std::size_t>(pcb)];
        std::array<char, 12> const digits = PinForStore(entry.m_pin.data());
        tGhostPin mate;
        bool any = false;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            mate[i] = digits[i];
            any = any || digits[i] != -1;
        }
        // A PIN with -1 in all its places counts as none. The player's own PIN is kept out by
        // comparison, the own dummy id by its position.
        if (any && !m_work.IsSelfPin(mate)) pins.push_back(mate);
        if (pcb != own && entry.m_dummy.m_type == clGhostId::TYPE_DMY) ids.push_back(entry.m_dummy);
    }
    if (!pins.empty()) m_work.AddCourseMate(pins, course);
    if (!ids.empty()) {
        // Copied before AddMate receives the list, so that the course list gets the same ids
        // whatever that call does to its argument.
        std::vector<clGhostId> forCourse = ids;
        m_work.AddMate(ids);
        m_work.AddCourseMate(forCourse, course);
    }
}

void clGhostSave::Send() {
    int const mask = SendMask();
    int const course = CourseOf(m_game);
    if (sm_send_for_test) {
        sm_send_for_test(m_work, mask, course);
    } else if (clNet* const net = clNet::getInstance()) {
        if (!net->sendTarget(m_work, mask, true, true, course)) {
            std::printf("[SAVE] the record of %s could not be queued for the linked cabinets\n",
                        m_work.GetId().getFileName().c_str());
        }
    }
    // Lets the screen run 90 frames before Save goes on, whatever the mask was and whether or not
    // the record was queued. With an empty yield the loop passes at once.
    for (int frame = 0; frame < TRANSFER_FRAMES; ++frame) {
        if (m_screen.yield) m_screen.yield();
    }
}

void clGhostSave::SaveNonPinPlayer() {
    // A non-PIN player gets a record only for a play without a continue, finished in time, with a
    // photo taken and consent given. Each early return leaves m_saved invalid.
    if (m_screen.decided || m_game.m_continue) return;
    if (!m_game.m_photo_consent || m_game.m_time_up) return;
    if (!m_game.m_photo_taken) return;
    clGhostManager* const store = clGhostManager::getInstance();
    stGamePlayer const& own = SeqOwnEntryForRead(m_game);
    enGameCourseId const course = CourseOf(m_game);
    int const pcb = Clamp(m_game.OwnEntry(), 0, PCB_LAST);

    stGhostNonPinPlayerData record;
    record.Init();
    record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, NextNonPinSerial(pcb, course), pcb);
    record.m_pcb = static_cast<int8_t>(pcb);
    record.m_history.m_car = static_cast<int8_t>(Clamp(own.m_car_id, CAR_FIRST, CAR_LAST));
    record.m_history.m_date = m_now;
    clGhostId const id = record.GetId();

    bool const photoStored = WritePhoto(nsGhostData::GetPhotoFileName(id, course), id);
    record.m_photo.m_active = true;
    record.m_photo.m_make = photoStored;
    // Only the body colour comes from the car just driven. The other parts stay as Init left them,
    // and bits outside PART_BITS are carried over.
    stCarParts parts = clGame::UnpackParts(record.m_custom.m_dress);
    parts.m_color = own.m_parts.m_color;
    record.m_custom.m_dress = (record.m_custom.m_dress & ~stGhostCustom::PART_BITS) | PackParts(parts);
    record.m_trail.m_skill = static_cast<int8_t>(Clamp(m_game.m_play_result.nPlayerSkill, 0, SKILL_LAST));
    record.m_trail.m_time = m_game.m_play_result.fGoalTime;
    // A photo or trail that could not be stored does not stop the record; its flag just stays
    // false.
    record.m_trail.m_valid = StoreTrail(id);

    if (!record.Save(clGame::GetCourseName(course))) {
        std::printf("[SAVE] could not write the record of %s\n", id.getFileName().c_str());
        return;
    }
    if (store != nullptr) store->addNonPinPlayerData(course - 1, record);
    m_saved = id;
}

void clGhostSave::SaveLastPlay() {
    if (!m_game.m_photo_consent || m_game.m_time_up) return;
    // The continue test applies to non-PIN players alone, so a PIN player's last play is kept even
    // after a continue.
    if (!m_game.m_use_pin && (m_game.m_continue || m_screen.decided)) return;
    enGameCourseId const course = CourseOf(m_game);
    stGhostLastPlayData last;
    // This is the invalid id when no player record was written, for example when a non-PIN player
    // had no photo taken.
    last.m_id = m_saved;
    last.m_is_player = m_saved.m_type == clGhostId::TYPE_PPL;
    last.m_pcb = static_cast<int8_t>(Clamp(m_game.OwnEntry(), 0, PCB_LAST));
    last.m_date = m_now;
    std::string const path =
        nsGhostData::GetGhostFileName(clGhostId(clGhostId::TYPE_LST, LAST_PLAY_SERIAL, LAST_PLAY_PCB), course);
    if (!last.Save(path)) std::printf("[SAVE] could not write %s\n", path.c_str());
    // The store takes the last play whether or not its file could be written.
    if (clGhostManager* const store = clGhostManager::getInstance()) store->Save(last, course - 1);
}

}  // namespace nsContinue
