/*
 * Stores the parameters of the game's sounds and the listener; it starts no sound itself. Public
 * setters and getters look up an entry with Find and pass the pointer to small helpers, where a
 * null pointer stands for an index outside the table. Setters then return false and getters return
 * 0. The four tables are static and so shared by every instance, while the listener vectors belong
 * to the object. Constructing an object resets its listener but leaves the tables alone;
 * initialize resets those.
 */
#include "audio/clAudioManage.h"

namespace nsAudio {

// Until initialize runs, the entries hold stParam's own defaults: factor 1, frequency 0 and zero
// vectors.
clAudioManage::stParam clAudioManage::ms_Engine[ENGINE_NUM];
clAudioManage::stParam clAudioManage::ms_Loop[LOOP_NUM];
clAudioManage::stParam clAudioManage::ms_Oneshot[ONESHOT_NUM];
clAudioManage::stParam clAudioManage::ms_Other[OTHER_NUM];

namespace {

clAudioManage::stParam* Find(clAudioManage::stParam* table, unsigned count, unsigned char index) {
    // The index type reaches 255 but the tables are shorter, so the bound is needed: one-shot 216
    // is the last accepted and 217 gives null.
    return index < count ? &table[index] : nullptr;
}

void Reset(clAudioManage::stParam* table, unsigned count, int freq) {
    for (unsigned i = 0; i < count; ++i) {
        // Assigning a fresh stParam also puts the factor back to 1 and clears position and
        // velocity, so nothing set earlier survives.
        table[i] = clAudioManage::stParam();
        table[i].freq = freq;
    }
}

bool SetVolPer(clAudioManage::stParam* p, float factor) {
    // Written as a negated comparison so that NaN is refused together with negative factors; the
    // old factor then stays. There is no upper limit here.
    if (p == nullptr || !(factor >= 0.0f)) return false;
    p->volPer = factor;
    return true;
}

bool SetFreq(clAudioManage::stParam* p, int freq) {
    if (p == nullptr) return false;
    p->freq = freq;
    return true;
}

bool SetVector(clAudioManage::stVector* v, float x, float y, float z) {
    if (v == nullptr) return false;
    *v = clAudioManage::stVector{x, y, z};
    return true;
}

// Passes null on, so a setter can chain Find, Pos and SetVector and still get false for a bad
// index.
clAudioManage::stVector* Pos(clAudioManage::stParam* p) {
    return p == nullptr ? nullptr : &p->pos;
}

clAudioManage::stVector* Vel(clAudioManage::stParam* p) {
    return p == nullptr ? nullptr : &p->vel;
}

float VolPer(clAudioManage::stParam const* p) {
    // A bad index reads as 0, which a caller cannot tell from a factor that was set to 0.
    return p == nullptr ? 0.0f : p->volPer;
}

int Freq(clAudioManage::stParam const* p) {
    return p == nullptr ? 0 : p->freq;
}

}  // namespace

clAudioManage::clAudioManage() {
    // The vectors default to zero, which is no usable orientation, so the front and up axes are
    // set here.
    resetListener();
}

clAudioManage::~clAudioManage() = default;

bool clAudioManage::initialize() {
    // Start values differ by family: engine slots begin at rpm 9000, loops at offset 0 and
    // one-shots at 22050. As the tables are shared, this affects every clAudioManage object.
    Reset(ms_Engine, ENGINE_NUM, RPM_MAX);
    Reset(ms_Loop, LOOP_NUM, 0);
    Reset(ms_Oneshot, ONESHOT_NUM, BASE_FREQUENCY);
    // The per-frame update adds this offset to the 22050 Hz base: an "other" sound whose
    // frequency was never set plays an octave up. Kept: the sound data is tuned to it.
    Reset(ms_Other, OTHER_NUM, BASE_FREQUENCY);
    return true;
}

long clAudioManage::limitRpm(long rpm) {
    long const most = RPM_MAX;
    // Clamps to 0..9000: -20 becomes 0 and 9500 becomes 9000.
    return rpm < 0 ? 0 : (rpm > most ? most : rpm);
}

bool clAudioManage::setEngineVolPer(unsigned char slot, float factor) {
    // Engine factors have an upper limit of 1 that the other families lack. The negated form
    // refuses NaN too, and SetVolPer handles the lower limit.
    if (!(factor <= 1.0f)) return false;
    return SetVolPer(Find(ms_Engine, ENGINE_NUM, slot), factor);
}

bool clAudioManage::setEngineVolPer(float factor) {
    // Each slot applies the range test itself, so a refused factor leaves the slots as they were.
    for (unsigned char slot = 0; slot < ENGINE_NUM; ++slot) setEngineVolPer(slot, factor);
    return true;
}

bool clAudioManage::setEngineRpm(unsigned char slot, int rpm) {
    // An rpm out of range is clamped and not refused; false means a bad slot. The rpm is kept in
    // the freq field, which for the other families holds an offset in Hz.
    return SetFreq(Find(ms_Engine, ENGINE_NUM, slot), static_cast<int>(limitRpm(rpm)));
}

bool clAudioManage::setEnginePosition(unsigned char slot, float x, float y, float z) {
    return SetVector(Pos(Find(ms_Engine, ENGINE_NUM, slot)), x, y, z);
}

bool clAudioManage::setEngineVelocity(unsigned char slot, float x, float y, float z) {
    return SetVector(Vel(Find(ms_Engine, ENGINE_NUM, slot)), x, y, z);
}

float clAudioManage::getEngineVolPer(unsigned char slot) const { return VolPer(Find(ms_Engine, ENGINE_NUM, slot)); }
int clAudioManage::getEngineRpm(unsigned char slot) const { return Freq(Find(ms_Engine, ENGINE_NUM, slot)); }

bool clAudioManage::setLoopVolPer(unsigned char loop, float factor) {
    // A factor above 1 is accepted, so 1.5 raises a loop above its table volume.
    return SetVolPer(Find(ms_Loop, LOOP_NUM, loop), factor);
}
bool clAudioManage::setLoopFrequency(unsigned char loop, int offset) {
    // The offset is stored without a range check and may be negative.
    return SetFreq(Find(ms_Loop, LOOP_NUM, loop), offset);
}
bool clAudioManage::setLoopPosition(unsigned char loop, float x, float y, float z) {
    return SetVector(Pos(Find(ms_Loop, LOOP_NUM, loop)), x, y, z);
}
bool clAudioManage::setLoopVelocity(unsigned char loop, float x, float y, float z) {
    return SetVector(Vel(Find(ms_Loop, LOOP_NUM, loop)), x, y, z);
}
float clAudioManage::getLoopVolPer(unsigned char loop) const { return VolPer(Find(ms_Loop, LOOP_NUM, loop)); }
int clAudioManage::getLoopFrequency(unsigned char loop) const { return Freq(Find(ms_Loop, LOOP_NUM, loop)); }

bool clAudioManage::setOneshotVolPer(unsigned char id, float factor) {
    // Parameters belong to the one-shot id and not to a single playing instance, so a later change
    // replaces the values for that id.
    return SetVolPer(Find(ms_Oneshot, ONESHOT_NUM, id), factor);
}
bool clAudioManage::setOneshotFrequency(unsigned char id, int offset) {
    return SetFreq(Find(ms_Oneshot, ONESHOT_NUM, id), offset);
}
bool clAudioManage::setOneshotPosition(unsigned char id, float x, float y, float z) {
    return SetVector(Pos(Find(ms_Oneshot, ONESHOT_NUM, id)), x, y, z);
}
bool clAudioManage::setOneshotVelocity(unsigned char id, float x, float y, float z) {
    return SetVector(Vel(Find(ms_Oneshot, ONESHOT_NUM, id)), x, y, z);
}
float clAudioManage::getOneshotVolPer(unsigned char id) const { return VolPer(Find(ms_Oneshot, ONESHOT_NUM, id)); }
int clAudioManage::getOneshotFrequency(unsigned char id) const { return Freq(Find(ms_Oneshot, ONESHOT_NUM, id)); }

bool clAudioManage::setOtherVolPer(unsigned char slot, float factor) {
    // As with loops and one-shots, negative factors and NaN are refused and keep the previous
    // value.
    return SetVolPer(Find(ms_Other, OTHER_NUM, slot), factor);
}
bool clAudioManage::setOtherFrequency(unsigned char slot, int offset) {
    return SetFreq(Find(ms_Other, OTHER_NUM, slot), offset);
}
bool clAudioManage::setOtherPosition(unsigned char slot, float x, float y, float z) {
    return SetVector(Pos(Find(ms_Other, OTHER_NUM, slot)), x, y, z);
}
bool clAudioManage::setOtherVelocity(unsigned char slot, float x, float y, float z) {
    return SetVector(Vel(Find(ms_Other, OTHER_NUM, slot)), x, y, z);
}
float clAudioManage::getOtherVolPer(unsigned char slot) const { return VolPer(Find(ms_Other, OTHER_NUM, slot)); }
int clAudioManage::getOtherFrequency(unsigned char slot) const { return Freq(Find(ms_Other, OTHER_NUM, slot)); }

void clAudioManage::setListenerPosition(float x, float y, float z) { m_listenerPos = stVector{x, y, z}; }
void clAudioManage::setListenerVelocity(float x, float y, float z) { m_listenerVel = stVector{x, y, z}; }

void clAudioManage::setListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz) {
    // The vectors are stored as given: they are neither normalised nor checked for being at right
    // angles, so that is up to the caller.
    m_listenerFront = stVector{fx, fy, fz};
    m_listenerUp = stVector{ux, uy, uz};
}

int clAudioManage::resetListener() {
    m_listenerPos = stVector();
    m_listenerVel = stVector();
    // The default listener stands at the origin looking along -z with +y up.
    m_listenerFront = stVector{0.0f, 0.0f, -1.0f};
    m_listenerUp = stVector{0.0f, 1.0f, 0.0f};
    return 0;
}

}  // namespace nsAudio
