#pragma once

#include <cstdint>

namespace nsAudio {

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
