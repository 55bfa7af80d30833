#pragma once

class clGame;
class clTestMode;

// The small flow functions the game flow calls at fixed points. Each tolerates a missing manager
// (nothing is done for it), so that the flow also runs with only the managers a test made.

// What setTestModeSetting pushes out of the operator's settings.
struct stPushedSettings {
    long m_handle_left = 0;
    long m_handle_right = 0;
    long m_handle_center = 0;
    long m_accel_max = 0;
    long m_accel_center = 0;
    int m_left_pedal_std = 0;
    unsigned short m_wheel_center = 0;
    int m_pcb_id = 0;  // link numbering 0-3: the PCB ID setting minus 1
    int m_total_machines = 0;
    int m_group = 0;
    int m_bgm_volume = 0;     // 0-15
    int m_se_volume = 0;      // 0-15
    int m_engine_volume = 0;  // 0-15
};

// The settings as setTestModeSetting pushes them: calibration truncated, the PCB ID counted from
// 0, volumes outside 0-15 replaced by the factory levels (BGM 10, SE 9, ENGINE 10).
stPushedSettings PushedSettings(clTestMode const& testMode);

// Applies the operator's calibration, link and volume settings to the input devices, the wheel
// board, the cabinet link and the sound.
void setTestModeSetting();
// Clears the network-error state and sets single play.
void netConnectSetting();
// Resets the flags this cabinet publishes on the link.
void NetInit();
// Clears the seven attract flags this cabinet publishes on the link (part of NetInit).
void NetClearAttractFlags();
// Sets the frame rate back to the configuration's "FRAME_RATE".
void ReloadFPSSetting();
// Drops one file-cache key: queued loads are cancelled, converted objects released, entries freed.
void FreeFileCacheKey(int key);
// Prepares the cabinet for the operator test mode.
void preTestMode();
// Restores play after the test mode.
void postTestMode();
// Hands the draw manager's fog to OpenGL's fixed-function fog unless "USE_MAP_SHADER" is on, in
// which case no fog state is touched.
void ApplyFixedFunctionFog(bool useMapShader);
// A PIN play moves the play's dress-up progress on by one; 36 goes round to 1.
void AdvanceDressUpProgress(clGame& game);
