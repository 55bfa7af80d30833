#pragma once

#include <cstdint>

namespace nsAudio {

// The game's names of its sounds.
enum emCarSoundType {
    CAR_SOUND_AIR = 0,
    CAR_SOUND_TURBINE = 1,
    CAR_SOUND_ROTOR = 2,
    CAR_SOUND_BRAKE = 3,
    CAR_SOUND_SLIP = 4,
    CAR_SOUND_WHEEL_SPIN = 5,
    CAR_SOUND_RUB_CAR = 6,
    CAR_SOUND_SPARK = 7,
    CAR_SOUND_WALL = 8,
    CAR_SOUND_NITRO1 = 9,
    CAR_SOUND_NITRO2 = 10,
    CAR_SOUND_NITRO3 = 11,
    CAR_SOUND_NITRO4 = 12,
    CAR_SOUND_NITRO5 = 13,
    CAR_SOUND_ROAD_CONCRETE = 14,
    CAR_SOUND_ROAD_DEAD_LEAVES = 15,
    CAR_SOUND_ROAD_IRON_PLATE = 16,
    CAR_SOUND_ROAD_SNOW = 17,
};

// Road loops (car loops 14..17); the race engine uses ROAD_NONE for a surface without one.
enum emRoadType {
    ROAD_CONCRETE = 0,
    ROAD_DEAD_LEAVES = 1,
    ROAD_IRON_PLATE = 2,
    ROAD_SNOW = 3,
    ROAD_NONE = 4,
};

// Nitro loops 1..5 (car loops 9..13).
enum emNitroType {
    NITRO_0 = 0,
    NITRO_1 = 1,
    NITRO_2 = 2,
    NITRO_3 = 3,
    NITRO_4 = 4,
};

// One-shot 0..216: the row of the one-shot table and the tone of the one-shot bank.
enum emOneshotType {
    ONESHOT_CREDIT_QUIET = 0,  // the credit sound used while the effects or game volume is 0
    ONESHOT_CREDIT = 1,
    // The race engine's one-shots.
    ONESHOT_VALVE = 36,
    ONESHOT_RACE_NITRO_END = 38,
    ONESHOT_AFTER_FIRE = 43,
    ONESHOT_LANDING = 45,
    ONESHOT_NITRO_START = 49,
    ONESHOT_NITRO_END = 50,
    ONESHOT_WACCEL = 51,
    ONESHOT_CAR_HIT_A = 54,
    ONESHOT_CAR_HIT_B = 55,
    ONESHOT_CONCRETE_A = 57,
    ONESHOT_CONCRETE_B = 58,
    ONESHOT_CONCRETE_HARD = 59,
    ONESHOT_IRON_POLE_A = 60,
    ONESHOT_IRON_POLE_B = 61,
    ONESHOT_IRON_POLE_HARD = 62,
    ONESHOT_CLAY = 63,
    ONESHOT_ZEBRA = 64,
    ONESHOT_ROAD_GAP = 65,
    ONESHOT_PAVEMENT_BUMP = 66,
    ONESHOT_FIREPLUG_WATER = 93,
};

// "Other" sound slot 0..7.
enum emOtherType {
    OTHER_0 = 0,
    OTHER_1 = 1,
    OTHER_2 = 2,
    OTHER_3 = 3,
    OTHER_4 = 4,
    OTHER_5 = 5,
    OTHER_6 = 6,
    OTHER_7 = 7,
};

// The changeable parameters of the game's four sound families (8 engine slots, 18 car loops,
// 217 one-shots, 8 "other" sounds) and the game's 3-D listener. The tables are program-wide;
// every index is reduced to its low 8 bits and refused outside its family. Main thread only.
class clAudioManage {
public:
    enum {
        ENGINE_NUM = 8,
        LOOP_NUM = 18,
        ONESHOT_NUM = 217,
        OTHER_NUM = 8,
        RPM_MAX = 9000,
        BASE_FREQUENCY = 22050,  // Hz, of every wave of the game
    };

    struct stVector {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // One sound's parameters.
    struct stParam {
        float volPer = 1.0f;  // linear factor on the table volume
        int32_t freq = 0;     // offset in Hz; rpm 0..9000 for engine slots
        stVector pos;         // world position
        stVector vel;         // world velocity (stored only)
    };

    clAudioManage();
    virtual ~clAudioManage();

    // Resets all four tables to their start values.
    static bool initialize();
    static long limitRpm(long rpm);

    bool setEngineVolPer(unsigned char slot, float factor);  // factor 0..1
    bool setEngineVolPer(float factor);                      // all slots; true even when refused
    bool setEngineRpm(unsigned char slot, int rpm);
    bool setEnginePosition(unsigned char slot, float x, float y, float z);
    bool setEngineVelocity(unsigned char slot, float x, float y, float z);
    float getEngineVolPer(unsigned char slot) const;
    int getEngineRpm(unsigned char slot) const;

    bool setLoopVolPer(unsigned char loop, float factor);  // factor not negative
    bool setLoopFrequency(unsigned char loop, int offset);
    bool setLoopPosition(unsigned char loop, float x, float y, float z);
    bool setLoopVelocity(unsigned char loop, float x, float y, float z);
    float getLoopVolPer(unsigned char loop) const;
    int getLoopFrequency(unsigned char loop) const;

    bool setOneshotVolPer(unsigned char id, float factor);
    bool setOneshotFrequency(unsigned char id, int offset);
    bool setOneshotPosition(unsigned char id, float x, float y, float z);
    bool setOneshotVelocity(unsigned char id, float x, float y, float z);
    float getOneshotVolPer(unsigned char id) const;
    int getOneshotFrequency(unsigned char id) const;

    bool setOtherVolPer(unsigned char slot, float factor);
    bool setOtherFrequency(unsigned char slot, int offset);
    bool setOtherPosition(unsigned char slot, float x, float y, float z);
    bool setOtherVelocity(unsigned char slot, float x, float y, float z);
    float getOtherVolPer(unsigned char slot) const;
    int getOtherFrequency(unsigned char slot) const;

    void setListenerPosition(float x, float y, float z);
    void setListenerVelocity(float x, float y, float z);
    void setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
    int resetListener();
    stVector const& listenerPosition() const { return m_listenerPos; }
    stVector const& listenerVelocity() const { return m_listenerVel; }
    stVector const& listenerFront() const { return m_listenerFront; }
    stVector const& listenerUp() const { return m_listenerUp; }

    static stParam ms_Engine[ENGINE_NUM];
    static stParam ms_Loop[LOOP_NUM];
    static stParam ms_Oneshot[ONESHOT_NUM];
    static stParam ms_Other[OTHER_NUM];

private:
    stVector m_listenerPos;
    stVector m_listenerVel;
    stVector m_listenerFront;
    stVector m_listenerUp;
};

}  // namespace nsAudio
