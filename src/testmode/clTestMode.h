#pragma once

#include "common/clDateTime.h"
#include "common/clLocale.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigCarType.h"
#include "game/clGameSettings.h"
#include "game/stCarParts.h"
#include "system/clCoinBookkeeping.h"
#include "testmode/emTestModeParam.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The operator's settings and the cabinet's bookkeeping, kept in the files of "testmode/" in both
// save trees. Construction loads every file (a missing file or a value out of range takes its
// default, and nothing is written) and pushes the settings into coins, link, volumes and clock; the
// play flow raises the counters and saves them at the end of every play.
//
// Touched from the main thread and the sequence fibers only, one at a time; the game clock reads
// the clock offsets from other threads under its own lock.
//
// While it exists it is the play state's settings, the coin counter's bookkeeping and the game
// clock's setting store (installed by the constructor, removed by the destructor).
class clTestMode : public teSingleton<clTestMode>,
                   public clGameSettings,
                   public clCoinBookkeeping,
                   public clClockSettingStore {
public:

    static constexpr char const* GAME_OPTIONS_FILE = "testmode/testmode_game_options.bin";
    static constexpr char const* IF_INITIALIZE_FILE = "testmode/testmode_if_initialize.bin";
    static constexpr char const* SOUND_FILE = "testmode/sound_param.bin";
    static constexpr char const* COIN_PARAM_FILE = "testmode/coin_param.bin";
    static constexpr char const* CAMSET_FILE = "testmode/camset.bin";
    static constexpr char const* OTHER_FILE = "testmode/other_param.bin";
    static constexpr char const* SOUND_TEST_FILE = "testmode/testmode_sound_test.bin";
    static constexpr char const* BOOKKEEPING1_FILE = "testmode/bookkeeping1.bin";
    static constexpr char const* BOOKKEEPING2_FILE = "testmode/bookkeeping2.bin";
    static constexpr char const* BOOKKEEPING3_FILE = "testmode/bookkeeping3.bin";
    static constexpr char const* BOOKKEEPING4_FILE = "testmode/bookkeeping4.bin";
    static constexpr char const* BOOKKEEPING5_FILE = "testmode/bookkeeping5.bin";
    static constexpr char const* BOOKKEEPING6_FILE = "testmode/bookkeeping6.bin";
    static constexpr char const* BOOKKEEPING7_FILE = "testmode/bookkeeping7.bin";
    static constexpr char const* POWER_TIME_FILE = "testmode/power_time.bin";
    static constexpr char const* COIN_FILE = "testmode/coin.bin";
    static constexpr char const* DUMMY_GHOST_ID_FILE = "testmode/dummy_ghost_id.bin";
    static constexpr char const* DUMMY_GHOST_ID_SPARE_FILE = "ghost_id.bin";
    static constexpr char const* CAMERA_ERROR_FILE = "testmode/camera_error.bin";
    static constexpr char const* CLOCK_FILE = "testmode/clock_difference.bin";

    // Two counters, each drawn and advanced by its own user: word PIN_SERIAL_WORD the next new PIN
    // player's serial (the after-race save), word DUMMY_SERIAL_WORD the next dummy ghost serial (the
    // play cycle). Sharing one word would let either reset the other, and serials would repeat.
    static constexpr std::size_t PIN_SERIAL_WORD = 0;
    static constexpr std::size_t DUMMY_SERIAL_WORD = 1;

    // A cabinet's place on the link as the program that starts it gives it: PCB ID 1-4, TOTAL
    // MACHINES 1-4, NET GROUP 0-255.
    struct stLinkPlace {
        int m_pcb_id = 1;
        int m_total_machines = 1;
        int m_net_group = 1;
    };

    // A place given here wins over the stored settings and the environment and is never saved: a
    // program that has placed its link before making the store keeps that place through the
    // store's start-up push. A value out of range is not taken.
    explicit clTestMode(std::optional<stLinkPlace> const& place = std::nullopt);
    ~clTestMode() override;
    clTestMode(clTestMode const&) = delete;
    clTestMode& operator=(clTestMode const&) = delete;

    // ---- settings files ----
    // Every save returns whether both copies were stored, or, with a save worker, whether the write
    // was handed to it (see nsTestModeFile::Save and clWaitForSaves). The saves of one thread reach
    // the disk in the order they were made, with the values of the moment of the call.
    void loadGameOptionsParam();
    bool saveGameOptionsParam(bool = false);
    void loadIFInitParam();
    bool saveIFInitParam(bool = false);
    void LoadSoundParam();
    bool SaveSoundParam();
    void LoadCoinParam();
    bool SaveCoinParam();
    void LoadCamSetParam();
    bool SaveCamSetParam();
    void LoadOtherModeParam();
    bool SaveOtherModeParam();
    void loadSoundTestParam();
    bool saveSoundTestParam(bool = false);
    // MENU SETTING INITIALIZE; writes no file.
    void SetDefaultParam();
    int getGameOptionsDefaultNum(int index) const;
    int getSoundTestDefaultNum(int index) const;

    // PCB ID, TOTAL MACHINES and NET GROUP from GAME_PCB_ID (1-4), GAME_TOTAL_MACHINES (1-4) and
    // GAME_NET_GROUP (0-255): a valid value replaces the loaded one in memory, and the file keeps
    // the loaded one, so that the run scripts can place cabinets without touching their saves.
    void SettingsFromEnvironment();
    // The same for a place given by the program itself.
    void PlaceLink(stLinkPlace const& place);
    // The operator confirmed game-options word index: a place the environment or the program gave
    // it at start-up no longer holds, and the word is saved from now on.
    void ConfirmGameOption(std::size_t index);
    // Costs and free play into the coin counter, when there is one.
    void PushCoinSettings() const;
    // The calibration words hold float bit patterns.
    float GetCalibration(int index) const;
    void SetCalibration(int index, float value);

    // ---- bookkeeping ----
    void CarIdAndPinJude();
    void SetBookKeeping3SetParam(enGameCarId const& carId, int);
    void SetBookKeeping5SetParam(stCarParts const& parts);
    void SetBookKeeping6Wheel(enCarPartsWheelId wheelId);
    void SetBookKeeping6Sticker(enCarPartsVinylId vinylId);
    void SetBookKeeping7SetParam(enGameCarId carId);
    void SetSubBookKeeping();
    void SetMainBookKeeping();
    void InitBookKeeping();
    bool SaveParamBK1();
    bool SaveParamBK2();
    bool SaveParamBK3();
    bool SaveParamBK4();
    bool SaveParamBK5();
    bool SaveParamBK6();
    // The loads return whether the file was read; a file that was not leaves memory as it was,
    // except a missing file of LoadParamBKAll under ZERO, which zeroes its counters.
    enum class emMissing { ZERO, KEEP };
    bool LoadParamBK1();
    bool LoadParamBKAll(int first, int end, char const* path, int32_t* destination, int kind,
                        emMissing missing = emMissing::ZERO);
    bool LoadParamBK3();
    // The test mode's entry: every bookkeeping file and coin.bin read again. Memory may hold counts
    // newer than a file that does not load; they stay, and are written back to it.
    void ReloadBookkeeping();
    // The counter position of a car, course or wheel id; -1 for ids that count nothing.
    static int CarCounter(int carId);
    static int CourseCounter(int courseId);
    static int WheelCounter(int wheelId);
    static int VinylCounter(int vinylId);

    // ---- USB export (clTestModeUsbExport.cpp) ----
    // Copies the bookkeeping CSV, the player store as a spreadsheet, the player files and every
    // photo as a BMP to the stick mounted on usb_csv/ of save0 (save1 when that fails); 1 when the
    // stick holds the export and was detached, 2 otherwise.
    int OutCsvFile();
    // Writes the bookkeeping CSV to "./{tree}/tmp/{name}"; false when it cannot be written.
    bool CsvFileType(char const* name, char const* tree, std::uint64_t seconds);
    // The CSV's text: seconds since midnight on line 2.
    std::string CsvText(std::uint64_t seconds) const;
    // Flushes, detaches the stick and checks that the CSV is no longer visible: 1 or 2.
    int AdmissionDecision(char const* name, char const* tree);

    // ---- power-on time, coins, dummy id, clock, flags ----
    void SetPowerOnTimes() override;
    bool SavePowerTime();
    void ResettingPowerOnTimes() override;
    bool InitPowerOnTimes();
    void LoadPowerTime();
    bool SaveCoin();
    // When coin.bin does not load the totals in memory stay; false then.
    bool LoadCoin();
    // Saves dummy_ghost_id.bin and then ghost_id.bin; true when both were stored.
    bool SaveDummyGhostId();
    // Both words, word 1 in the high half; falls back to ghost_id.bin when the first file holds 0, 0.
    std::uint64_t LoadDummyGhostId();
    // 0 when saved (as nsTestModeFile::Save tells it), -1 otherwise.
    int SaveClockDifference();
    bool LoadClockDifference();
    bool SaveCamErrorFlag();
    void LoadCamErrorFlag();

    // ---- helpers of the landed callers ----
    // Adds to one counter; a position outside the array is ignored. Counters wrap as the stored
    // 32-bit words do.
    void AddCount(int position, int amount);
    int Count(int position) const;
    std::uint64_t GetU64(int position) const;
    void SetU64(int position, std::uint64_t value);
    std::int64_t TotalPlayTime() const { return static_cast<std::int64_t>(GetU64(TM_TOTAL_PLAY_TIME)); }
    void AddTotalPlayTime(std::int64_t seconds);
    int32_t* Counters(int position) { return &m_param.at(static_cast<std::size_t>(position)); }
    // The PCB ID setting, 1-4: the cabinet's index on the link plus 1.
    int GetPcbId() const override;
    // The cabinet's serial number, carried by the ids of the PIN players and dummies it creates:
    // GAME_CABINET_SERIAL (decimal, 0-2147483647) when set, else 1.
    int GetCabinetSerial() const override { return m_cabinet_serial; }
    static int CabinetSerialFromEnvironment(int fallback);
    // The default-face setting, 0-3: which photo list the default ghosts take their photos from.
    int GetDefaultFace() const override { return m_default_face_set < 0 ? 0 : (m_default_face_set > 3 ? 3 : m_default_face_set); }

    // ---- the coin counter's bookkeeping and the game clock's setting ----
    void BookCount(clCoinBookkeeping::emTotal total, int amount) override;
    bool SaveCoinTotals() override;
    std::int32_t* ClockOffsets() override { return m_clock_offset.data(); }
    void TakeClockSetting(std::int32_t const* offsets, std::int32_t const* wanted, clDateTime const& setAt) override;
    void SaveClockSetting() override;

    // ---- data ----
    std::array<int32_t, TM_PARAM_COUNT> m_param{};
    int32_t m_default_face_set = 0;
    // Game-clock seconds since 1970 at the start of the play, whole: a float cannot hold them.
    std::int64_t m_play_start_seconds = 0;
    uint8_t m_bk_next_page = 0;
    uint8_t m_bk_exit = 0;
    uint8_t m_if_init_done = 0;
    uint8_t m_measurement = 0;  // 0 miles and mph, 1 kilometres and km/h
    uint8_t m_camera_manual_flag = 1;
    uint8_t m_steering_power_flag = 1;
    uint8_t m_camera_flag = 1;  // camera use follows the camera device's error state
    uint8_t m_test_request = 0;
    int32_t m_deleted_coins = 0;
    int32_t m_deleted_services = 0;
    int32_t m_car_play_total = 0;
    int32_t m_bk3_spare = 0;
    uint8_t m_monitor_test = 0;
    int32_t m_course_play_total = 0;
    int32_t m_other_word = 0;
    std::array<int32_t, 3> m_other_num{{10, 10, 10}};
    std::array<int32_t, 2> m_dummy_ghost_id{};
    uint8_t m_in_test = 0;
    int32_t m_main_cursor = 0;
    std::array<int32_t, 2> m_coin_load{};  // service total, coin total as read from coin.bin
    uint8_t m_error_overlay = 0;
    uint8_t m_boot_run = 1;
    std::array<int32_t, TM_PARAM_COUNT> m_param_backup{};
    int32_t m_car_play_total_backup = 0;
    int32_t m_course_play_total_backup = 0;
    clDateTime m_power_saved;
    clDateTime m_clock_set_real;
    std::array<int32_t, CLOCK_FIELD_COUNT> m_clock_offset{};
    std::clock_t m_play_start_clock = 0;
    std::clock_t m_play_end_clock = 0;
    double m_play_start_time = 0.0;  // wall-clock seconds
    std::array<int32_t, CLOCK_FIELD_COUNT> m_clock_set_value{};
    clDateTime m_play_start_date;
    clDateTime m_play_end_date;
    clDateTime m_power_stamp;
    int32_t m_io_cursor = 5;
    uint8_t m_camera_error = 0;

    // Flags of the flow around the test mode and the clock check.
    bool m_settings_changed = false;
    bool m_clock_error = false;  // read by the CLOCK SETTING page
    int32_t m_page_counter = 0;
    int32_t m_cabinet_serial = 1;

private:
    void SetInitialValues();
    void RestoreClock();
    void PushSettings();
    void LoadBK3Words(std::string const& body);
    // Takes value for game-options word index unless it is out of that word's range.
    void PlaceGameOption(std::size_t index, int value);

    // The game-options words as the file holds them, and which of them the environment or the
    // program placed.
    std::array<int32_t, 4> m_file_game_options{};
    std::array<bool, 4> m_placed_game_options{};
    // What was installed before this store, put back when it goes.
    clGameSettings* m_previous_settings = nullptr;
    clCoinBookkeeping* m_previous_bookkeeping = nullptr;
    clClockSettingStore* m_previous_clock_store = nullptr;
};
