/*
 * Turns game requests into middleware voices and keeps those voices in step with the game's
 * parameters. A start call keys a voice on and stores its request id in the static work tables of
 * clAudioDataManage; update() then walks those tables and sends volume, pitch and position for the
 * ids found there. Loops, "other" sounds and engine layers start at volume 0, so they become
 * audible only at the next refresh. Engine slots need EngSndLoad before EngSndStart, because
 * loading supplies the banks, curves and base frequencies. The reverb flag is shared by loops and
 * engines, and the two engine banks are shared by all slots.
 */
#include "audio/clAudioControl.h"

#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <algorithm>
#include <cmath>

namespace nsAudio {

namespace {

char const kOneshotBank[] = "data/sound/sample/SE_ONESHOT.zvb";
char const kLoopBank[] = "data/sound/sample/LOOP.zvb";
char const kLoopReverbBank[] = "data/sound/sample/LOOP_REV.zvb";
char const kOtherBank[] = "data/sound/sample/OTHER.zvb";

int const kLevelMax = 5000;           // full volume of an engine layer and of the muffler
float const kMufflerStart = 1000.0f;  // muffler level after a start and the accelerator's release
double const kLoudnessExponent = 0.2777777910232544;  // 5/18 as single precision
float const kOctavePerRpm = 0.00031201247f;           // one octave per 3205 rpm

bool ValidLoop(int loop) { return loop >= 0 && loop < clAudioManage::LOOP_NUM; }
bool ValidOther(int slot) { return slot >= 0 && slot < clAudioManage::OTHER_NUM; }
bool ValidOneshot(long n) { return n >= 0 && n < clAudioManage::ONESHOT_NUM; }
bool ValidSlot(unsigned char slot) { return slot < clAudioManage::ENGINE_NUM; }

// Id 0 means that no voice was started. A stored id can outlive its voice, so the middleware is
// asked as well.
bool Playing(uint32_t id) { return id != 0 && zvSound2VoiceIsPlaying(id) != 0; }

zvVECTOR3 Vector(clAudioManage::stVector const& v) { return zvVECTOR3{v.x, v.y, v.z}; }

zvVECTOR3 const kZero{0.0f, 0.0f, 0.0f};

}  // namespace

// Picks the part of the curve the speed falls in, then derives loudness and pitch separately. With
// fadeIn 4500, full 6750 and pitchBase 5967, a speed of 5625 gives level 1125 * 5000 / 2250 =
// 2500, which the loudness curve lifts to 4124. The speed is 342 below pitchBase, so a base of
// 22050 Hz drops to about 20480 Hz. Outside the curve the volume is 0 and the frequency is the
// base.
void engine_calc(engine_table const* curve, long rpm, long base, long& volume, long& frequency) {
    long const a = curve->fadeIn;
    long const b = curve->full;
    long const p = curve->pitchBase;
    long const c = curve->fadeOut;
    long const d = curve->silent;
    long level = 0;
    long pitchSpeed = 0;
    // When fadeIn equals full this range is empty, so the division by b - a never meets zero. The
    // fade-out branch is protected in the same way when c equals d.
    if (a <= rpm && rpm < b) {
        // The multiplication comes first, because integer division of the two differences alone
        // would give 0 for the whole ramp.
        level = (rpm - a) * kLevelMax / (b - a);
        pitchSpeed = rpm - p;
    } else if (a <= rpm && b <= rpm && rpm <= c) {
        level = kLevelMax;
        pitchSpeed = rpm - p;
    } else if (a <= rpm && c < rpm && rpm <= d) {
        // Both differences are negative or zero, so the level is not negative. With fadeOut 5341
        // and silent 6315, a speed of 5828 gives -487 * 5000 / -974 = 2500.
        level = (rpm - d) * kLevelMax / (c - d);
        pitchSpeed = rpm - p;
    }
    // The factor 0.0002 is 1/5000 and brings the level to 0..1 before the power is taken.
    volume = static_cast<long>(kLevelMax * std::pow(static_cast<double>(level) * 0.0002, kLoudnessExponent));
    float const ratio = std::pow(2.0f, static_cast<float>(pitchSpeed) * kOctavePerRpm);
    frequency = static_cast<long>(ratio * static_cast<float>(base));
}

// The min and max stop the level exactly on the target instead of letting it swing around it. With
// step 1000, going from 1000 to 5000 takes four calls; with step 0 the level stays put.
void muffler_calc(engine_player* player) {
    if (player->mufflerLevel < player->mufflerTarget) {
        player->mufflerLevel = std::min(player->mufflerLevel + player->mufflerStep, player->mufflerTarget);
    } else if (player->mufflerLevel > player->mufflerTarget) {
        player->mufflerLevel = std::max(player->mufflerLevel - player->mufflerStep, player->mufflerTarget);
    }
}

// Uses the same formula as engine_calc: 2500 becomes 4124 and 0 stays 0. The level must not be
// negative, since a fractional power of a negative number is not a number.
long volume_adjust(long level) {
    return static_cast<long>(kLevelMax * std::pow(static_cast<double>(level) * 0.0002, kLoudnessExponent));
}

clAudioControl::clAudioControl(std::string const& root) : m_root(root) {
    // The game's listener has no microphone: the middleware's microphone processing stays off.
    m_listener.nMicType = -1;
    // Fills the listener's position and axes now, so a voice requested before the first update()
    // already has them.
    ListenerCtrl();
    // Request ids of an earlier start mean nothing to this one.
    for (stWorkSlot& work : clAudioDataManage::ms_workLoop) work.id = 0;
    for (stWorkSlot& work : clAudioDataManage::ms_workOther) work.id = 0;
    for (stWorkOneshot& work : clAudioDataManage::ms_workOneshot) work.id = 0;
    for (engine_player& player : clAudioDataManage::ms_workPlayer) {
        for (uint32_t& voice : player.voice) voice = 0;
    }
    // A bank that fails to load does not stop construction; its handle just stays -1. The engine
    // banks are left to EngSndLoad.
    m_oneshotBank.LoadBank(path(kOneshotBank));
    m_loopBank.LoadBank(path(kLoopBank));
    m_loopReverbBank.LoadBank(path(kLoopReverbBank));
    m_otherBank.LoadBank(path(kOtherBank));
}

// The engine banks are not named here because each clAudioBank frees itself when the members are
// destroyed.
clAudioControl::~clAudioControl() {
    m_oneshotBank.FreeBank();
    m_loopBank.FreeBank();
    m_loopReverbBank.FreeBank();
    m_otherBank.FreeBank();
}

std::string clAudioControl::path(char const* relative) const {
    return m_root.empty() ? std::string(relative) : m_root + "/" + relative;
}

float clAudioControl::LimitVolume(float volume) {
    return std::min(std::max(volume, 0.0f), 1.0f);
}

// Clamps while the value is still a long, so the narrowing to int cannot change it.
int clAudioControl::LimitFrequency(long frequency) {
    return static_cast<int>(std::min<long>(std::max<long>(frequency, 0), FREQUENCY_MAX));
}

// An octave is 1200 cents: base 22050 with offset 22050 gives 1200, and with offset -11025 gives
// -1200. A base of 0 or less would make the ratio meaningless, so it yields no shift.
int clAudioControl::PitchOf(int32_t base, long offset) {
    if (base <= 0) return 0;
    // A total of 0 Hz has no logarithm: it is taken as 1 Hz, far below what the mixer plays.
    int const total = std::max(LimitFrequency(static_cast<long>(base) + offset), 1);
    return static_cast<int>(std::log2(static_cast<double>(total) / base) * 1200.0);
}

// Starts the voice at volume 0 and pitch 0, so nothing is heard at a wrong level before the
// caller's family is refreshed. A refused request becomes id 0, which the rest of the class reads
// as "no voice".
uint32_t clAudioControl::KeyOn3D(clAudioBank const& bank, int tone, stVector const& position) {
    zvVECTOR3 const pos = Vector(position);
    uint32_t id = 0;
    if (zvSound2_3DKeySetOnHandle(bank.handle(), tone, 0.0f, 0, &m_listener, &pos, &kZero, 0.0f, &id) !=
        ZVD_SOUND2_OK) {
        return 0;
    }
    return id;
}

// The 3D calls receive a pointer to m_listener, so this has to run before them for a new listener
// position to count.
void clAudioControl::ListenerCtrl() {
    m_listener.vPosition = Vector(listenerPosition());
    m_listener.vVector = Vector(listenerVelocity());
    m_listener.vHead = Vector(listenerFront());
    m_listener.vUp = Vector(listenerUp());
}

void clAudioControl::Update3DParam(unsigned int id, stVector const& position) {
    zvVECTOR3 const pos = Vector(position);
    zvSound2_3DUpdate(id, &m_listener, &pos, &kZero, 0.0f);
}

// The game's volume factor scales the volume from the sound's table row, and the Hz offset is
// turned into cents against that row's base frequency.
void clAudioControl::RefreshSlot(stWorkSlot const& work, stParam const& param, long offset) {
    zvSound2SetVolume(work.id, param.volPer * work.volume);
    zvSound2SetPitch(work.id, PitchOf(work.baseFreq, offset));
    Update3DParam(work.id, param.pos);
}

void clAudioControl::update() {
    // Comes first so that every position sent below is paired with this frame's listener.
    ListenerCtrl();
    // For an engine the freq field holds the speed in rpm, while for loops and "other" sounds it
    // is an offset in Hz.
    for (unsigned char slot = 0; slot < ENGINE_NUM; ++slot) EngSndCtrl(slot, ms_Engine[slot].freq);
    for (int loop = 0; loop < LOOP_NUM; ++loop) {
        stWorkSlot const& work = clAudioDataManage::ms_workLoop[loop];
        if (Playing(work.id)) RefreshSlot(work, ms_Loop[loop], ms_Loop[loop].freq);
    }
    for (int slot = 0; slot < OTHER_NUM; ++slot) {
        stWorkSlot const& work = clAudioDataManage::ms_workOther[slot];
        if (Playing(work.id)) RefreshSlot(work, ms_Other[slot], ms_Other[slot].freq);
    }
    for (int n = 0; n < ONESHOT_NUM; ++n) {
        uint32_t const id = clAudioDataManage::ms_workOneshot[n].id;
        // A one-shot keeps the volume and pitch it was requested with; only its position follows
        // the game, and only if its table row asks for it.
        if (clAudioDataManage::GetOneshotWaveDescPtr(n)->positioned == 1 && Playing(id)) {
            Update3DParam(id, ms_Oneshot[n].pos);
        }
    }
}

// Car loops.

void clAudioControl::LoopSndLoad(int loop, long tone) {
    // The slot and the table row are separate numbers. The row supplies only base frequency and
    // volume; the tone that sounds is picked by LoopSndStart.
    if (!ValidLoop(loop) || tone < 0 || tone >= LOOP_NUM) return;
    stSoundDesc const* const desc = clAudioDataManage::GetLoopWaveDescPtr(static_cast<int>(tone));
    stWorkSlot& work = clAudioDataManage::ms_workLoop[loop];
    work.baseFreq = desc->baseFreq;
    work.volume = desc->volume;
    ms_Loop[loop].pos = stVector();
    ms_Loop[loop].vel = stVector();
}

void clAudioControl::LoopSndStart(int loop) {
    if (!ValidLoop(loop)) return;
    clAudioBank const& bank = m_reverb ? m_loopReverbBank : m_loopBank;
    // The loop number is also the tone number in both banks, so the normal and the reverb bank
    // must number their tones alike. The voice starts at the origin and gets its real position
    // from the next refresh.
    clAudioDataManage::ms_workLoop[loop].id = KeyOn3D(bank, loop, stVector());
}

int clAudioControl::LoopSndEnd(int loop) {
    if (!ValidLoop(loop) || !Playing(clAudioDataManage::ms_workLoop[loop].id)) return 0;
    // The id is kept, so update() goes on refreshing the voice for as long as the middleware
    // reports it as playing.
    return zvSound2KeyOff(clAudioDataManage::ms_workLoop[loop].id);
}

int clAudioControl::LoopSndStop(int loop) {
    return LoopSndEnd(loop);
}

bool clAudioControl::LoopSndStatus(int loop) const {
    return ValidLoop(loop) && Playing(clAudioDataManage::ms_workLoop[loop].id);
}

// Uses the caller's offset in place of ms_Loop's own. The next update() sets the pitch from
// ms_Loop again, so a lasting change belongs there.
void clAudioControl::LoopSndCtrl(int loop, long offset) {
    if (!ValidLoop(loop) || clAudioDataManage::ms_workLoop[loop].id == 0) return;
    RefreshSlot(clAudioDataManage::ms_workLoop[loop], ms_Loop[loop], offset);
}

// A playing voice cannot change banks, so the loops are stopped and started again. Which ones were
// playing is noted before any key-off, and the flag changes before the restarts because
// LoopSndStart reads it to choose the bank.
void clAudioControl::LoopReverbOn(bool on) {
    bool playing[LOOP_NUM];
    for (int loop = 0; loop < LOOP_NUM; ++loop) playing[loop] = LoopSndStatus(loop);
    for (int loop = 0; loop < LOOP_NUM; ++loop) {
        if (playing[loop]) zvSound2KeyOff(clAudioDataManage::ms_workLoop[loop].id);
    }
    m_reverb = on;
    for (int loop = 0; loop < LOOP_NUM; ++loop) {
        if (playing[loop]) LoopSndStart(loop);
    }
}

int clAudioControl::LoopSndLoadForZUR() {
    int const normal = m_loopBank.LoadBank(path(kLoopBank));
    int const reverb = m_loopReverbBank.LoadBank(path(kLoopReverbBank));
    // Both results are 0 or 1 and both loads have already run, so a failure of the first does not
    // skip the second. The result is 1 only if both succeeded.
    return normal & reverb;
}

int clAudioControl::LoopSndEndForZUR() {
    int const normal = m_loopBank.FreeBank();
    int const reverb = m_loopReverbBank.FreeBank();
    return normal & reverb;
}

// One-shots.

uint32_t clAudioControl::OneshotSndReq(long n) {
    if (!ValidOneshot(n)) return 0;
    int const tone = static_cast<int>(n);
    uint32_t id = 0;
    // The result begins as a failure, so only an accepted request can leave a non-zero id.
    int32_t result = ZVD_SOUND2_NG;
    if (clAudioDataManage::GetOneshotWaveDescPtr(tone)->positioned == 1) {
        zvVECTOR3 const pos = Vector(ms_Oneshot[n].pos);
        result = zvSound2_3DKeyOnHandle(m_oneshotBank.handle(), tone, &m_listener, &pos, &kZero, 0.0f, &id);
    } else {
        result = zvSound2KeyOnHandle(m_oneshotBank.handle(), tone, &id);
    }
    if (result != ZVD_SOUND2_OK) id = 0;
    // There is one entry per one-shot, so stop, status and position updates reach only its newest
    // voice. A refused request also clears the entry.
    clAudioDataManage::ms_workOneshot[n].id = id;
    return id;
}

uint32_t clAudioControl::OneshotSndReq(long n, float volume, int offset) {
    if (!ValidOneshot(n)) return 0;
    int const tone = static_cast<int>(n);
    stSoundDesc const* const desc = clAudioDataManage::GetOneshotWaveDescPtr(tone);
    // The offset is in Hz and relative to the sound's own base frequency; the middleware wants
    // cents.
    int const pitch = PitchOf(desc->baseFreq, offset);
    uint32_t id = 0;
    int32_t result = ZVD_SOUND2_NG;
    if (desc->positioned == 1) {
        zvVECTOR3 const pos = Vector(ms_Oneshot[n].pos);
        result = zvSound2_3DKeySetOnHandle(m_oneshotBank.handle(), tone, volume, pitch, &m_listener, &pos, &kZero, 0.0f,
                                           &id);
    } else {
        result = zvSound2KeySetOnHandle(m_oneshotBank.handle(), tone, volume, 0.0f, pitch, &id);
    }
    if (result != ZVD_SOUND2_OK) id = 0;
    clAudioDataManage::ms_workOneshot[n].id = id;
    return id;
}

int clAudioControl::OneshotSndStop(long n) {
    if (!ValidOneshot(n)) return 0;
    // A reference, so that clearing the id below changes the work table and a second stop returns
    // 0.
    uint32_t& id = clAudioDataManage::ms_workOneshot[n].id;
    if (!Playing(id)) return 0;
    int const result = zvSound2KeyOff(id);
    id = 0;
    return result;
}

bool clAudioControl::OneshotSndStatus(long n) const {
    return ValidOneshot(n) && Playing(clAudioDataManage::ms_workOneshot[n].id);
}

// The second argument is ignored. Only a positioned sound has something to refresh here.
void clAudioControl::OneshotSndCtrl(long n, int) {
    if (!ValidOneshot(n)) return;
    uint32_t const id = clAudioDataManage::ms_workOneshot[n].id;
    if (id != 0 && clAudioDataManage::GetOneshotWaveDescPtr(static_cast<int>(n))->positioned == 1) {
        Update3DParam(id, ms_Oneshot[n].pos);
    }
}

int clAudioControl::OneshotSndLoad() { return m_oneshotBank.LoadBank(path(kOneshotBank)); }
int clAudioControl::OneshotSndEnd() { return m_oneshotBank.FreeBank(); }

// "Other" sounds.

void clAudioControl::OtherSndLoad(int slot, long row) {
    if (!ValidOther(slot) || row < 0 || row >= OTHER_NUM) return;
    stSoundDesc const* const desc = clAudioDataManage::GetOtherWaveDescPtr(static_cast<int>(row));
    stWorkSlot& work = clAudioDataManage::ms_workOther[slot];
    work.baseFreq = desc->baseFreq;
    work.volume = desc->volume;
    ms_Other[slot].pos = stVector();
    ms_Other[slot].vel = stVector();
}

void clAudioControl::OtherSndStart(int slot) {
    if (!ValidOther(slot)) return;
    // Every slot plays tone 0 of the same bank. Unlike a loop, the voice starts at the slot's
    // current position, though still at volume 0.
    clAudioDataManage::ms_workOther[slot].id = KeyOn3D(m_otherBank, 0, ms_Other[slot].pos);
}

// As with loops, the id stays in the table after the key-off.
int clAudioControl::OtherSndEnd(int slot) {
    if (!ValidOther(slot) || !Playing(clAudioDataManage::ms_workOther[slot].id)) return 0;
    return zvSound2KeyOff(clAudioDataManage::ms_workOther[slot].id);
}

void clAudioControl::OtherSndStop(int slot) {
    OtherSndEnd(slot);
}

bool clAudioControl::OtherSndStatus(int slot) const {
    return ValidOther(slot) && Playing(clAudioDataManage::ms_workOther[slot].id);
}

void clAudioControl::OtherSndCtrl(int slot, long offset) {
    if (!ValidOther(slot) || clAudioDataManage::ms_workOther[slot].id == 0) return;
    RefreshSlot(clAudioDataManage::ms_workOther[slot], ms_Other[slot], offset);
}

int clAudioControl::OtherSndLoadForZUR() { return m_otherBank.LoadBank(path(kOtherBank)); }
int clAudioControl::OtherSndEndForZUR() { return m_otherBank.FreeBank(); }

// Engine slots.

int clAudioControl::EngSndLoad(unsigned char slot, long set) {
    if (!ValidSlot(slot) || set < 0 || set >= clAudioDataManage::ENGINE_SET_NUM) return 0;
    int const s = static_cast<int>(set);
    stEngineBank const& banks = clAudioDataManage::EngineBank(s);
    // There is one pair of engine banks for all slots, so loading a set for one slot replaces what
    // the others play from. The load results are not reflected in the return value, which only
    // says that the arguments were valid.
    m_engineBank.LoadBank(path(banks.normal));
    m_engineReverbBank.LoadBank(path(banks.reverb));
    // The flag also chooses the loop bank, so loops started after this use the normal one.
    m_reverb = false;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    stEngineType const* const type = clAudioDataManage::GetTypeDescPtr(s);
    // Points at the first of the set's four rows; UpdateEngineLayers indexes onwards from here by
    // layer.
    player->engineCurves = clAudioDataManage::GetEngineDescPtr(type->engineCurves, 0);
    player->mufflerCurves = clAudioDataManage::GetMufflerDescPtr(type->mufflerCurves, 0);
    for (int layer = 0; layer < clAudioDataManage::ENGINE_LAYER_NUM; ++layer) {
        // A row of -1 means the layer has no wave of its own, and its base frequency is left as it
        // was.
        if (type->waveRow[layer] != -1) {
            player->baseFreq[layer] = clAudioDataManage::GetWaveDescPtr(type->waveRow[layer])->baseFreq;
        }
        player->tone[layer] = layer;
    }
    return 1;
}

int clAudioControl::EngSndStart(unsigned char slot) {
    if (!ValidSlot(slot)) return 0;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    clAudioBank const& bank = m_reverb ? m_engineReverbBank : m_engineBank;
    for (int layer = 0; layer < clAudioDataManage::ENGINE_LAYER_NUM; ++layer) {
        // Old voices are released first, since overwriting their ids would leave them playing with
        // no way to reach them.
        if (player->voice[layer] != 0) {
            zvSound2KeyOff(player->voice[layer]);
            player->voice[layer] = 0;
        }
        if (player->tone[layer] != -1) {
            ms_Engine[slot].pos = stVector();
            ms_Engine[slot].vel = stVector();
            player->voice[layer] = KeyOn3D(bank, player->tone[layer], stVector());
        }
    }
    // The muffler begins at rest: level and target are equal, and the step stays 0 until the
    // accelerator or a gear shift sets one.
    player->mufflerStep = 0.0f;
    player->mufflerTarget = kMufflerStart;
    player->mufflerLevel = kMufflerStart;
    player->accel = false;
    return 1;
}

void clAudioControl::UpdateEngineLayers(unsigned char slot, long rpm) {
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    float const factor = ms_Engine[slot].volPer;
    for (int layer = 0; layer < clAudioDataManage::ENGINE_LAYER_NUM; ++layer) {
        bool const muffler = layer >= 4;
        // Runs once per call, before the first muffler layer and before the voice check, so all
        // four muffler layers share one level and it moves even when they have no voice.
        if (layer == 4) muffler_calc(player);
        uint32_t const voice = player->voice[layer];
        if (voice == 0) continue;
        engine_table const* const curve = muffler ? &player->mufflerCurves[layer - 4] : &player->engineCurves[layer];
        long const base = player->baseFreq[layer];
        long volume = 0;
        long frequency = 0;
        engine_calc(curve, rpm, base, volume, frequency);
        // Scales by the muffler level as a share of 5000: a volume of 4124 at level 1000 becomes
        // 824.
        if (muffler) volume = static_cast<long>(static_cast<float>(volume) * 0.0002f * player->mufflerLevel);
        // These arrays have no slot index, so the getters report the slot that was updated last
        // with a voice in that layer.
        m_layerFreq[layer] = static_cast<int32_t>(frequency);
        m_layerVol[layer] = static_cast<int32_t>(volume);
        float const loudness = LimitVolume(factor * 0.0002f * static_cast<float>(volume));
        // The logarithm of 0 is minus infinity, so silence uses the middleware's own floor. A
        // loudness of 0.5 gives about -6 dB.
        float const dB = loudness > 0.0f ? 20.0f * std::log10(loudness) : zvSound2GetVolZeroDecibel();
        zvSound2SetDecibel(voice, dB);
        if (base > 0 && frequency > 0) {
            zvSound2SetPitch(voice, static_cast<int32_t>(std::log2(static_cast<double>(frequency) / base) * 1200.0));
        }
    }
    for (uint32_t const voice : player->voice) {
        if (voice != 0) Update3DParam(voice, ms_Engine[slot].pos);
    }
}

void clAudioControl::EngSndCtrl(unsigned char slot, long rpm) {
    if (!ValidSlot(slot)) return;
    engine_player const* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    // The curves are null until EngSndLoad has run for this slot, and the layer update would read
    // through them.
    if (player->engineCurves == nullptr || player->mufflerCurves == nullptr) return;
    // Each call also moves the muffler one step, so calls in addition to update() make it travel
    // faster.
    UpdateEngineLayers(slot, rpm);
}

void clAudioControl::EngSndStop(unsigned char slot) {
    if (!ValidSlot(slot)) return;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    for (uint32_t& voice : player->voice) {
        if (voice != 0) zvSound2KeyOff(voice);
        voice = 0;
    }
    m_reverb = false;
}

void clAudioControl::EngSndEnd(unsigned char slot) {
    // The voices are released before the banks they play from.
    EngSndStop(slot);
    m_engineBank.FreeBank();
    m_engineReverbBank.FreeBank();
}

void clAudioControl::EngAccelOn(unsigned char slot) {
    if (!ValidSlot(slot)) return;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    // Repeated calls while the pedal is held change nothing, so the step set by a gear shift is
    // not overwritten each frame.
    if (player->accel) return;
    player->mufflerTarget = static_cast<float>(kLevelMax);
    player->mufflerStep = 1000.0f;
    player->accel = true;
}

void clAudioControl::EngAccelOff(unsigned char slot) {
    if (!ValidSlot(slot)) return;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    if (!player->accel) return;
    player->mufflerTarget = kMufflerStart;
    player->mufflerStep = 1000.0f;
    player->accel = false;
}

void clAudioControl::EngShiftUp(unsigned char slot) {
    if (!ValidSlot(slot)) return;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    player->mufflerStep = 400.0f;
    // With a target of 1000 or 5000 this gives 0: the muffler cuts out and then climbs by 400 per
    // update, reaching 5000 after 13.
    player->mufflerLevel = std::max(player->mufflerTarget - kLevelMax, 0.0f);
}

void clAudioControl::EngShiftDown(unsigned char slot) {
    if (!ValidSlot(slot)) return;
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    player->mufflerStep = 8.0f;
    // With either target this gives 5000. With the accelerator off, the level then sinks by 8 per
    // update and takes 500 updates to reach 1000; with it on, the level is already at the target.
    player->mufflerLevel = std::min(player->mufflerTarget + kLevelMax, static_cast<float>(kLevelMax));
}

void clAudioControl::EngineReverbOn(unsigned char slot, bool on) {
    if (!ValidSlot(slot)) {
        m_reverb = on;
        return;
    }
    engine_player* const player = clAudioDataManage::GetPlayerDescPtr(slot);
    // EngSndStart clears the accelerator state, so it is saved here and applied again after the
    // restart.
    bool const accel = player->accel;
    for (uint32_t& voice : player->voice) {
        if (voice != 0) zvSound2KeyOff(voice);
        voice = 0;
    }
    // Must change before EngSndStart, which reads it to choose the bank. Other slots keep their
    // present voices until they are started again.
    m_reverb = on;
    EngSndStart(slot);
    if (accel) EngAccelOn(slot);
}

int clAudioControl::getTotalPlayNum() const {
    int count = 0;
    // Counts tones, not voices: a tone with three voices playing still adds 1.
    for (int tone = 0; tone < ONESHOT_NUM; ++tone) count += zvSound2ToneIsPlaying(ONESHOT_BANK_ID, tone) != 0;
    for (int tone = 0; tone < LOOP_NUM; ++tone) count += zvSound2ToneIsPlaying(LOOP_BANK_ID, tone) != 0;
    for (int tone = 0; tone < ENVIRONMENT_TONE_NUM; ++tone) {
        count += zvSound2ToneIsPlaying(ENVIRONMENT_BANK_ID, tone) != 0;
    }
    return count;
}

int clAudioControl::getEngineFreq(int layer) const { return layer >= 0 && layer < 4 ? m_layerFreq[layer] : 0; }
// Muffler layers sit behind the four engine layers in the shared arrays, so muffler layer 0 is
// entry 4.
int clAudioControl::getMufflerFreq(int layer) const { return layer >= 0 && layer < 4 ? m_layerFreq[layer + 4] : 0; }
int clAudioControl::getEngineVol(int layer) const { return layer >= 0 && layer < 4 ? m_layerVol[layer] : 0; }
int clAudioControl::getMufflerVol(int layer) const { return layer >= 0 && layer < 4 ? m_layerVol[layer + 4] : 0; }

}  // namespace nsAudio
