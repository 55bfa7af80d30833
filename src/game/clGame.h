#pragma once

#include "common/SpriteFontData.h"
#include "common/clSpriteFont.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"
#include "game/car_interface/carConfigPlay.h"
#include "game/GameNames.h"
#include "game/car_interface/carSeqStatus.h"
#include "game/clGameInput.h"
#include "game/clRaceCarParam.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "game/stGamePlayer.h"
#include "game/stMergeHeader.h"
#include "game/stMergeRegist.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class clFiber;
class clReceivedRecord;

// The join state a cabinet shows its linked cabinets, 0-32.
enum enGameScene : int32_t { enGameScene_None = 0, enGameScene_Reset = 32 };

// The state of the current play on this cabinet: mode, course, join state, the eleven race
// entries, the PIN player, and the race engine's latest output. Only the main thread and the
// sequence fibers touch it, one at a time, except the merge slots (filled on a LAN I/O thread) and
// the link's merge-receiving flag.
//
// Stand-in parts: the new-PIN exchange only counts its calls, and received player packages in the merge slots are
// written to the save trees and registered with the store by the next Update.
class clGame : public teSingleton<clGame> {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr int ENTRY_COUNT = enGameEntry_Count;
    static constexpr int MERGE_SLOTS = 60;
    static constexpr int REGIST_ENTRIES = 160;
    static constexpr int MERGE_LAST_STEP = 12;
    static constexpr int PATH_SIZE = 256;
    static constexpr int TYPE_MASTER = 2;

    clGame();
    ~clGame();

    // Resets a play; a mode outside 1-4 or a course outside 1-4 keeps the old one. Publishes the
    // join state and leaves single play.
    void ClearAll(int mode, int course);
    // Resets all eleven entries, or all but the own cabinet's.
    void ClearEntryCar(bool all);

    static void Draw() {}
    // Draws text once at a screen position on the graphics front's sprite layer, in font, placed
    // by the anchor: for the short texts of the sequences' draw steps, while the layer's frame is
    // open.
    static void DrawPrint(float x, float y, char const* text, FONT_ID font, DATRUMS_ID anchor);
    // Once per frame on the main thread: advances one merge slot by one step and registers written
    // records with the store while registration is allowed.
    void Update();
    // Takes a complete, checked, uncompressed player package into a free merge slot (any thread);
    // false, taking nothing, when all slots are busy or the package does not check.
    bool SetMerge(bool isPinPlayer, char const* package, int size);
    // Forgets the clock alignment's state, as at start-up.
    static void ResetClockSync() { sm_clock_sync = stClockSync(); }
    // Advances the first busy merge slot by one step (main thread).
    void UpdateMergeGhostGzip();
    // Registers queued records: up to all of them when forced, otherwise as Update does.
    void UpdateMergeGhostManager(bool force);
    int busyMergeSlots() const;
    // The writer step of a busy slot 0-59; -1 for a free slot or another number.
    int GetMergeStep(int slot) const;

    // The new-PIN exchange among linked cabinets and the PIN player (PIN digits 0-9, 255 empty).
    // Announces a newly drawn PIN to the linked cabinets under the next number (1-98, then 1).
    void SetNewPinCode(char const* pin);
    void ClearNewPinCode() { m_new_pin.fill(stGamePlayer::NO_DIGIT); }
    // Answers, once per number, each found cabinet's announcement: clash or not.
    void UpdateNewPinCode();
    // True when another found cabinet's player plays with exactly this PIN.
    bool CheckPinCodeUse(char const* pin) const;
    // Loads the stored record of this PIN and gives the own entry its last car, parts, dummy id and
    // photo; returns whether a record was found.
    bool SetPinPlayerData(char const* pin);
    // Gives the own entry the record's car (-1: its last car); false when there is none to give.
    bool SetPpdSelectCar(int car);
    bool CheckPinPlayerData() const { return m_pin_loaded; }
    stGhostPinPlayerData const& GetPinPlayerData() const { return m_pin_data; }
    void ClearPinPlayerData();
    // Puts the record into the store's memory (no file is written here).
    void SavePinPlayerData();
    // Reads a photo file of the save trees into an image slot; false when it does not open.
    static bool LoadFotaviData(char const* path, int image);
    // A linked cabinet's newer record of a player who declined the photo service: this cabinet's
    // photo file goes from both trees, and every image slot showing it shows the no-data picture.
    static void ForgetDeclinedPhoto(std::string const& path);

    // Names of the play's enumerations and back (game/GameNames.h: whole, case-sensitive texts;
    // an unknown name gives 0). A mode, course or scene outside its names gives the current play's.
    static int GetType(char const* name);
    char const* GetTypeName() const;
    static char const* GetModeName(enGameMode mode);
    static enGameMode GetMode(char const* name);
    static char const* GetCourseName(int course);
    static char const* GetCourseName(enGameCourseId course);
    static enGameCourseId GetCourse(char const* name);
    static char const* GetGameTimeName(enGameTime time);
    static enGameTime GetGameTime(char const* name);
    static char const* GetCarIdName(enGameCarId car);  // "None" below 1, car 1's name above 8
    static enGameCarId GetCarId(char const* name);
    static char const* GetTransmissionName(enGameTransmission transmission);  // "AT" above 2
    static enGameTransmission GetTransmission(char const* name);
    // "" for the join states 16-32, which have no name.
    char const* GetSceneName(int scene) const;

    // The entry accessors: setters of an enumeration ignore a value outside its range.
    static void SetStGamePlayer(stGamePlayer* entry, int player);  // 1-7
    static int GetStGamePlayer(stGamePlayer const* entry) { return entry->m_player; }
    static void SetStGamePlayerCarId(stGamePlayer* entry, int car);  // 1-8
    static int GetStGamePlayerCarId(stGamePlayer const* entry) { return entry->m_car_id; }
    static char const* GetStGamePlayerCarIdName(stGamePlayer const* entry);
    static void SetStGamePlayerColor(stGamePlayer* entry, enCarPartsBodyColorId color) { entry->m_parts.m_color = color; }
    static enCarPartsBodyColorId GetStGamePlayerColor(stGamePlayer const* entry) { return entry->m_parts.m_color; }
    static void SetStGamePlayerParts(stGamePlayer* entry, stCarParts const& parts) { entry->m_parts = parts; }
    static stCarParts const* GetStGamePlayerParts(stGamePlayer const* entry) { return &entry->m_parts; }
    static void SetStGamePlayerTransmission(stGamePlayer* entry, int transmission);  // 1-2
    static int GetStGamePlayerTransmission(stGamePlayer const* entry) { return entry->m_transmission; }
    static char const* GetStGamePlayerTransmissionName(stGamePlayer const* entry);
    // Clears the four bytes, then copies up to four characters; returns how many.
    static int SetStGamePlayerName(stGamePlayer* entry, char const* name);
    static char const* GetStGamePlayerName(stGamePlayer const* entry) { return entry->m_name.data(); }
    // Empties the PIN, then copies digits until twelve are copied or an empty digit (255) comes.
    static void SetStGamePlayerPinCode(stGamePlayer* entry, char const* pin);
    // The seven part ids of a stored player's packed parts word: body colour bits 0-3, aero 4-6,
    // fin 7-9, wing 10-12, bonnet 13-16, vinyl 17-21, wheel 22-26.
    static stCarParts UnpackParts(uint32_t word);
    static uint8_t const* GetStGamePlayerPinCode(stGamePlayer const* entry) { return entry->m_pin.data(); }
    static void SetDummyGhostId(stGamePlayer* entry, clGhostId const& id) { entry->m_dummy = id; }
    static clGhostId const& GetDummyGhostId(stGamePlayer const* entry) { return entry->m_dummy; }

    enGameTime GetGameTime() const;
    // The number of battle members into *count (when given); returns how many of them have a
    // lower cabinet index than this one.
    int GetBattleNumber(int* count) const;
    bool IsBattleMember(int pcb) const;
    void SetBattleMember(int pcb, bool member);
    void SetAttractSound(char value);
    int GetAttractSound();
    void SetRaceSound(int slot, int value);
    int GetRaceSound(int slot) const;
    void SetWaitChallengerCount(int value);
    int GetWaitChallengerCount() const { return m_wait_challenger; }
    // Seconds since 1970, kept as the play's random seed.
    int GetSRand();
    // Copies up to 255 characters as the own trail's name; false for a null text.
    bool SetGhostFileName(char const* name);
    // The own cabinet's race entry: its cabinet index, 0 while that is unknown.
    int OwnEntry() const { return m_own_pcb >= 0 && m_own_pcb < PCB_COUNT ? m_own_pcb : 0; }
    // Whether an entry plays with a PIN; a negative entry is the own cabinet's.
    bool CheckUsePin(int entry) const;
    // The race configuration: a car id's type (row 0 outside 0-8), the own car from an entry, and
    // the whole record from the play and the opponent slots, unpacking the opponents' stored trails
    // into the save tree's "tmp/". The flag changes nothing.
    static void SetSConfigCarType(SConfigCarType* type, enGameCarId id);
    void SetSConfigMyCar(SConfigMyCar* car, stGamePlayer const* entry, bool reverse);
    void SetSConfigPlay(bool unused = false);
    // The race engine's calls: each clears and then keeps its status record, prints it when its
    // error byte is set and returns that byte.
    int CSeqInit();
    int CSeqInit(SConfigPlay const& config);
    int CSeqExec(clGameInput const& input);
    int CSeqEnd();
    // Once per race frame while a race runs: the engine's records and their validity flags, then
    // every entry's display records. Nothing at all while no race runs.
    void UpdateInfo();
    // The own result record while a race runs and the engine has fixed it; false otherwise.
    bool UpdateResult();
    // What tests put in place of the race engine's steps: while one is set, CSeqExec hands it the
    // frame's input instead of stepping the engine, UpdateInfo takes nothing from the engine (the
    // script writes the play's records itself) and UpdateResult asks it whether the result is
    // fixed. The engine is still started and ended. Null in the game; main thread only.
    class clEngineScript {
    public:
        virtual ~clEngineScript() = default;
        virtual void Exec(clGame& game, clGameInput const& input) = 0;
        virtual bool Result(clGame& game) = 0;
    };
    static inline clEngineScript* sm_engine_script = nullptr;
    // The own car's speed from the race engine's latest meter record, mph.
    float GetSpeed() const { return m_info_meter.fMph; }
    // The engine-speed needle scaled to the own car's tachometer (10 without a car).
    float GetTacho() const;

    int32_t m_own_pcb = -1;       // own cabinet index 0-3, the PCB ID setting minus 1
    int32_t m_type = TYPE_MASTER; // build type 0-2
    int32_t m_mode = enGameMode_Single;
    int32_t m_scene = enGameScene_Reset;  // own join state, published to the link
    int32_t m_course = enGameCourseId_Chicago;
    int32_t m_pin_yn = 2;         // answer on the PIN-information screen: 1 first, 2 second choice
    int32_t m_run_view = 1;       // initial race view of the developer runs
    bool m_race_bgm = true;       // the developer runs play the race music
    bool m_run_reverse = false;   // the developer runs allow driving the course backwards
    bool m_run_rival_parts = false;  // the developer runs keep the opponents' cars and parts as chosen
    bool m_run_own_trail = false;    // the developer runs chose a default trail
    bool m_photo_consent = true;
    bool m_photo_taken = false;
    bool m_pin_input = false;
    bool m_pin_registered = false;
    bool m_use_pin = false;       // this cabinet's player plays with a PIN
    bool m_no_opponent = false;
    bool m_keep_entries = false;
    bool m_record_trail = true;
    bool m_attract_replay = false;  // the race shown is an attract replay
    bool m_link_group_agreed = true;
    int8_t m_clock_master = 4;    // lowest found linked cabinet for the clock, 4 for none
    // Dress-up award row of the own car, 1-36 (0 before the first award): loaded from the PIN
    // player's record with the car, advanced by one per PIN play (36 goes round to 1), moved past worn
    // parts by the award screen and saved with the car's customisation.
    int32_t m_dressup_progress = 0;
    std::array<char, PATH_SIZE> m_trail_name{};
    std::array<char, PATH_SIZE> m_trail_path{};
    std::array<std::array<char, PATH_SIZE>, CONFIG_TARGET_SLOTS> m_target_trail_path{};
    std::array<uint8_t, 4> m_continued_course{};  // per course 1-4: the player continued there
    bool m_continue = false;      // the player continued in this credit (written by the continue screen)
    int32_t m_continue_count = 0;  // continues bought in this credit (written by the continue screen)
    // The play cycle sets it when the coin chute jams or the service switch sticks while the
    // credits do not pay a play: the continue screen then offers nothing and only saves.
    bool m_skip_continue = false;
    int32_t m_last_clear_mode = 0;                // the last reset's mode argument, unchecked
    std::array<stGamePlayer, ENTRY_COUNT> m_entry;
    bool m_race_running = false;
    bool m_attract_marker = false;
    int32_t m_rand_seed = 0;
    uint8_t m_battle_bits = 0;    // bit n: cabinet n takes part in the current battle
    uint8_t m_battle_seed = 0;    // the seed the last battle wait handed back
    int8_t m_attract_sound = 0;   // 0-7
    std::array<int32_t, 4> m_race_sound{};
    int32_t m_wait_challenger = 0;
    SConfigPlay m_config;
    // The race engine's latest output and status records.
    SPlayState m_play_state;
    S2DInfoPlay m_info_play;
    S2DInfoMeter m_info_meter;
    S2DInfoSign m_info_sign;
    S2DInfoRival m_info_rival;
    SPlayResult m_play_result;
    SReactiveParam m_reactive;
    SSeqInitStatus m_init_status;
    SSeqExecStatus m_exec_status;
    SSeqEndStatus m_end_status;
    bool m_info_play_valid = false;
    bool m_info_meter_valid = false;
    bool m_info_sign_valid = false;
    bool m_info_rival_valid = false;
    bool m_reactive_valid = false;
    clRaceCarParam m_car_param;
    bool m_pin_loaded = false;
    stGhostPinPlayerData m_pin_data;
    std::array<uint8_t, 12> m_new_pin{};  // own pending new PIN, 255 = empty
    int32_t m_new_pin_num = 0;  // number of the last own announcement, 1-98; 0 before the first
    // Per cabinet: the number of its last announcement answered here; lives as long as the program.
    std::array<int32_t, PCB_COUNT> m_new_pin_answered{};
    bool m_attract = false;       // between plays
    bool m_after_play = false;    // a play just ended: the next attract begins with the game-over page
    bool m_regist_fast = false;
    // The play cycle's marks of a credit.
    bool m_pin_play = false;          // this play is played with a PIN
    uint8_t m_battle_bits_old = 0;    // bit n: cabinet n took part in the previous battle of the credit
    std::array<bool, 4> m_new_pin_flags{};

    // The entry menus' flags, which the menu screens share. The play's own names stand for four of
    // the menus' flags: the PIN-player flag is m_use_pin, the PIN accepted in this menu visit is
    // m_pin_input, "background updates allowed" is m_attract and the fast registration of received
    // ghost files is m_regist_fast. The flag of the open PIN overlay is m_pin_overlay.
    bool m_pin_overlay = false;      // the PIN input overlay is open: the entry screens freeze and hide their widgets
    bool m_pin_entered = false;      // a PIN was entered during this menu visit
    bool m_car_kept = false;         // the car is already chosen: car select offers colour and gearbox only
    bool m_car_hold = false;         // the menu background keeps its car instead of following the own entry's
    bool m_car_choice_open = false;  // car select's car choice is open
    bool m_car_fade_in = false;      // the next car select fades the screen in
    bool m_profile_shown = false;    // the PIN player's profile has been shown in this menu visit
    bool m_pin_decided = false;      // PIN input accepted a PIN (also set by a continue after a registration)
    int32_t m_pin_digits_typed = 0;  // PIN digits typed so far, written every frame by the PIN screens
    bool m_merging = false;
    int32_t m_merge_busy = 0;     // merge slots holding a package after the last Update
    int32_t m_regist_count = 0;   // records waiting for registration after the last Update
    // The attract overlay fiber while the attract loop runs, else null; attract pages draw it
    // above themselves. Not owned.
    clFiber* m_overlay = nullptr;

    // Play-flow values of the frame loop's watchers.
    int32_t m_mode2 = 1;          // second mode field; 2 in a battle, 1 after an abort; reset 1
    uint8_t m_battle_permit = 1;  // a battle entry is permitted; not reset
    uint8_t m_battle = 0;         // a battle is on; reset 0
    // Attract states; not reset. [1] is the first-cycle logo flag: set when the game object is
    // made, so that the first attract pass opens with the logo page; cleared after that pass, at
    // every play and by the frame loop's coin watchers.
    std::array<bool, 2> m_attract_flag{false, true};
    static constexpr int ATTRACT_FIRST_LOGO = 1;
    bool m_attract_running = false;  // the attract loop runs (between its start and its end)
    bool m_finish = false;        // the player's race reached its goal; reset
    bool m_time_up = false;       // the race time ran out; reset
    // Set by the screens where background work may run: stacked packages are applied then.
    std::atomic<bool> m_background_merge{false};
    // Set by the cabinet link while a player package arrives (written on the LAN I/O threads).
    std::atomic<bool> m_merge_receiving{false};

    int updates() const { return m_updates; }
    int clears() const { return m_clears; }

private:
    void ResetEntry(int index);

    int m_updates = 0;
    int m_clears = 0;
    // Received player packages: SetMerge fills free slots on a LAN I/O thread, the writer empties
    // busy ones on the main thread; the lock guards which slots hold a buffer.
    mutable std::mutex m_merge_mutex;
    std::array<stMergeHeader, MERGE_SLOTS> m_merge;
    std::array<stMergeRegist, REGIST_ENTRIES> m_regist;  // main thread

    // The clock alignment with the lowest linked cabinet: one instance for the program, main thread.
    struct stClockSync {
        int32_t lastScene = 0;  // the own join state last seen
        bool judge = false;
        bool once = false;      // an alignment is armed
        bool sync = false;      // a remote date is saved and waits to be applied
        int32_t date[6] = {};   // year, month, day, hour, minute, second of the remote cabinet
    };
    static stClockSync sm_clock_sync;
    void GatherClock();
    void ApplyClock();

    int RegistLimit() const;
    // Whether the linked cabinets' clock alignment and the registration of received players run.
    bool BackgroundUpdatesAllowed() const;
    void FreeMergeSlot(stMergeHeader& slot);
    void DropMergePackage(stMergeHeader& slot);
    static clReceivedRecord ReceivedRecordOf(stMergeHeader const& slot);
    // False, with a log line, for a record the store holds at least as new: nothing of it is
    // written. Otherwise notes a declined photo in the slot.
    static bool AdmitMergePackage(stMergeHeader& slot);
    bool QueueMergeRecord(stMergeHeader const& slot);
};
