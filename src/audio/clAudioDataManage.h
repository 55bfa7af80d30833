#pragma once

#include <cstdint>

namespace nsAudio {

// The constant description of one sound: which wave, its recorded base frequency and its volume.
struct stSoundDesc {
    uint32_t format;     // 0x00100001 (0x00100002 for the three stereo test sounds); descriptive
    int32_t baseFreq;    // Hz
    char const* name;    // source wave; descriptive
    float volume;        // linear
    int32_t positioned;  // one-shots only: 1 = keyed on and updated as a 3-D voice
};

// One engine layer's curve: five engine speeds in rpm.
struct engine_table {
    int16_t fadeIn;     // the layer starts to be heard
    int16_t full;       // full volume from here
    int16_t pitchBase;  // the layer plays at its recorded pitch
    int16_t fadeOut;    // the layer starts to fade
    int16_t silent;     // silent from here
};

// One recorded engine: the curve sets and the wave rows of its eight layers.
struct stEngineType {
    int16_t engineCurves;
    int16_t mufflerCurves;
    int16_t waveRow[8];  // rows of the engine waves; -1 leaves a layer's base frequency unchanged
};

struct stEngineBank {
    char const* normal;
    char const* reverb;
};

struct stEngineSoundList {
    int32_t carKind;
    int32_t engineSet;  // -1: no engine sound
};

// An engine slot. Main thread only.
struct engine_player {
    bool accel = false;             // accelerator held
    int32_t baseFreq[8] = {};       // Hz, layers 0..3 engine, 4..7 muffler
    float mufflerLevel = 0.0f;      // 0..5000
    float mufflerTarget = 0.0f;     // the level moves towards this
    float mufflerStep = 0.0f;       // per frame
    engine_table const* engineCurves = nullptr;   // 4 rows; empty until a set is loaded
    engine_table const* mufflerCurves = nullptr;  // 4 rows
    int32_t tone[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // engine bank tone per layer, -1 unused
    uint32_t voice[8] = {};         // request id per layer, 0 none
};

// A car loop's or "other" sound's work record, written by the sound control.
struct stWorkSlot {
    int32_t baseFreq = 0;  // Hz, copied from the table
    float volume = 0.0f;   // linear, copied from the table
    uint32_t id = 0;       // request id of the voice last started, 0 none
};

struct stWorkOneshot {
    uint32_t unused = 0;
    uint32_t id = 0;  // request id of the voice last started for the one-shot, 0 none
};

// The constant sound tables and the per-slot work records; the accessors take indices the callers
// have checked.
class clAudioDataManage {
public:
    enum {
        ENGINE_SET_NUM = 6,
        ENGINE_LAYER_NUM = 8,
        ENGINE_CURVE_ROWS = 4,
        ENGINE_WAVE_ROWS = 48,
        ENGINE_SOUND_LIST_NUM = 9,
        LOOP_TABLE_NUM = 18,
        ONESHOT_TABLE_NUM = 217,
        WORK_ENGINE_NUM = 8,
        WORK_OTHER_NUM = 8,
    };

    static stSoundDesc const* GetLoopWaveDescPtr(int n);
    static stSoundDesc const* GetOtherWaveDescPtr(int n);  // the single row, whatever n
    static stSoundDesc const* GetOneshotWaveDescPtr(int n);
    static stWorkSlot* GetLoopDescPtr(int n);
    static stWorkSlot* GetOtherDescPtr(int n);
    static stWorkOneshot* GetOneshotDescPtr(int n);

    static stSoundDesc const* GetWaveDescPtr(int row);
    static engine_table const* GetEngineDescPtr(int set, int row);
    static engine_table const* GetMufflerDescPtr(int set, int row);
    static stEngineType const* GetTypeDescPtr(int set);
    static engine_player* GetPlayerDescPtr(int slot);

    static stEngineBank const& EngineBank(int set);
    static stEngineSoundList const& EngineSoundList(int row);

    static stWorkSlot ms_workLoop[LOOP_TABLE_NUM];
    static stWorkSlot ms_workOther[WORK_OTHER_NUM];
    static stWorkOneshot ms_workOneshot[ONESHOT_TABLE_NUM];
    static engine_player ms_workPlayer[WORK_ENGINE_NUM];
};

// The engine set of a car kind 0..8; -1 for another kind.
int getEngineType(int carKind);

}  // namespace nsAudio
