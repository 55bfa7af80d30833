#pragma once

#include "common/clDateTime.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/stCarParts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class clGame;

namespace nsContinue {

// Keeps the play that just ended in the cabinet's ghost store: the player's photo, the compressed
// trail of the course, the PIN or non-PIN player record and the course's last-play record, each a
// checksummed file in both save trees; a PIN player's record then goes to the linked cabinets.
// Runs once per play on the continue screen's fiber; all file work is synchronous.
class clGhostSave {
public:
    static constexpr int TRANSFER_FRAMES = 90;
    // Players a single photo or trail write may evict when the trees run out of space: enough to
    // make room for one more player's files, few enough that a tree that stays full never empties.
    static constexpr int EVICTIONS_PER_WRITE = 3;
    static constexpr int PIN_SERIAL_PROBES = 1000000;
    static constexpr int NON_PIN_SERIAL_LAST = 999998;

    // What the save takes from the screen besides the play state.
    struct stScreen {
        bool decided = false;                // the player continued on this screen
        std::vector<std::uint8_t> photo;     // the player's photo (image 1604), FOTAVI_BUFFER_SIZE bytes
        std::function<void()> yield;         // one frame of the screen (may be empty)
    };

    // How the record reaches the linked cabinets: record, cabinet mask, course 1-4. The link's own
    // queue by default; tests put a recorder here. Sequence fibers only.
    using tSend = std::function<void(stGhostPinPlayerData const&, int mask, int course)>;
    static inline tSend sm_send_for_test;

    clGhostSave(clGame& game, stGhostPinPlayerData& work, stScreen screen);

    // The whole save, by the play's facts (PIN player or not, consent, time-up, photo, continue).
    void Save();

    // The id saved by the last Save(): the invalid id when no player record was written.
    clGhostId const& SavedId() const { return m_saved; }

    // Writes body as the save file at path; when the trees run out of space it evicts the oldest
    // non-PIN player (with none stored, the oldest PIN player other than `keep`) and tries again, at
    // most EVICTIONS_PER_WRITE times. A write that fails for another cause evicts nobody. True when
    // the file was written; a failure is logged.
    static bool WriteEvicting(std::string const& path, std::string const& body, clGhostId const& keep);
    // Compresses the raw trail at rawPath (a plain file) into the store file storePath through
    // WriteEvicting, then deletes the raw file so that no later save can take it for its own.
    // False when there was no trail or it could not be stored.
    static bool WriteTrail(std::string const& rawPath, std::string const& storePath, clGhostId const& keep);

    // The new PIN player's serial: the first serial from the test mode's counter on that no stored
    // PIN player of this cabinet holds; the counter is saved one past it.
    static int NextPinSerial(int cabinetSerial);
    // The first serial 0..999998 of no stored non-PIN player of the course made by this cabinet
    // position; 999998 when all are taken.
    static int NextNonPinSerial(int pcb, enGameCourseId course);
    // The stored date moved to now, or by one minute when it is not earlier than now.
    static clDateTime NextPlayDate(clDateTime const& stored, clDateTime const& now);
    // The packed parts word of a customisation: body colour bits 0-3, aero 4-6, fin 7-9, wing
    // 10-12, bonnet 13-16, vinyl 17-21, wheel 22-26, each masked to its width.
    static std::uint32_t PackParts(stCarParts const& parts);
    // The found linked cabinets that are not racing (join states 20-22), own cabinet excluded.
    static int SendMask();

private:
    void SavePinPlayer();
    void SaveNonPinPlayer();
    void SaveLastPlay();
    bool WritePhoto(std::string const& path, clGhostId const& keep) const;
    bool StoreTrail(clGhostId const& id) const;
    void AddBattleMates();
    void Send();

    clGame& m_game;
    stGhostPinPlayerData& m_work;
    stScreen m_screen;
    clGhostId m_saved;
    clDateTime m_now;
};

}  // namespace nsContinue
