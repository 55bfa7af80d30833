/*
 * Runs one race without a display and reports it as a record or as text. HeadlessConfig turns the
 * request into the engine's configuration; RunHeadlessRace starts the engine, feeds it the
 * auto-pilot's input step by step and hashes what the display side would read. The race itself
 * lives in static engine state (vx::CSeq, vx::CState), so one runs at a time, and results have to
 * be read between Init and End. FormatHeadlessResult works from the finished record and needs the
 * engine no more.
 */
#include "toolkit/HeadlessRace.h"

#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCLinx.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxCTimeKeeper.h"
#include "Zevi/vxRandom.h"
#include "common/clVector3f.h"
#include "game/clAutoPilotInput.h"
#include "game/clGame.h"
#include "game/clGameInput.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

namespace nsToolkit {

namespace {

constexpr float CAR_HALF_TRACK = 800.0f;     // mm, wheel geometry of every car of the run
constexpr float CAR_HUB = 330.0f;            // mm
constexpr float CAR_AXLE_F = 1400.0f;        // mm
constexpr float CAR_AXLE_R = -1300.0f;       // mm

class Fnv {
public:
    // 64-bit FNV-1a over the object's bytes in memory. The value depends on record layout and byte
    // order, so hashes compare only between builds that agree on both.
    template <typename T>
    void Add(T const& record) {
        unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    // The cast to uint8_t selects the template; a bool passed on would call this overload again
    // without end.
    void Add(bool flag) { Add(static_cast<uint8_t>(flag ? 1 : 0)); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

SConfigCarType CarType(enGameCarId car) {
    SConfigCarType type;
    type.eCarId = car;
    // In hundredths of the engine's millimetres.
    type.fFront[0] = CAR_HALF_TRACK * 0.01f;
    type.fFront[1] = CAR_HUB * 0.01f;
    type.fFront[2] = CAR_AXLE_F * 0.01f;
    // The rear wheels stand 10 mm further in on each side: 790 mm, stored as 7.9.
    type.fRear[0] = (CAR_HALF_TRACK - 10.0f) * 0.01f;
    type.fRear[1] = CAR_HUB * 0.01f;
    type.fRear[2] = CAR_AXLE_R * 0.01f;
    type.nSpork = 5;
    return type;
}

}  // namespace

SConfigPlay HeadlessConfig(stHeadlessRace const& race) {
    SConfigPlay config;
    config.fFrameRate = race.frameRate;
    config.MyCar.CarType = race.useMyCarType ? race.myCarType : CarType(race.car);
    config.MyCar.eTransmission = enGameTransmission_AT;
    config.eView = EPlayView_Chase;
    config.nNitroNum = 3;
    config.RaceField.eCourse = race.course;
    config.eMode = race.mode;
    // Set for a race without a link too, so the player's own cabinet is always present; linkPcb
    // must therefore be a valid index of the Friend arrays.
    config.Friend.nOwnPcbId = race.linkPcb;
    config.Friend.bPresent[race.linkPcb] = 1;
    config.Friend.CarType[race.linkPcb] = config.MyCar.CarType;
    // A link overrides the mode asked for: a linked race is a battle. The cabinets are taken to be
    // numbered 0 to linkTotal - 1, all with this cabinet's car type.
    if (race.linkTotal > 0) {
        config.eMode = enGameMode_Battle;
        config.Friend.nFriendNum = race.linkTotal - 1;
        for (int pcb = 0; pcb < race.linkTotal && pcb < CONFIG_PCBS; ++pcb) {
            config.Friend.bPresent[pcb] = 1;
            config.Friend.CarType[pcb] = config.MyCar.CarType;
        }
    }
    // Opponents beyond the engine's target slots are left out.
    int const count = std::min(static_cast<int>(race.opponents.size()), CONFIG_TARGET_SLOTS);
    for (int i = 0; i < count; ++i) {
        config.Target.nPcbId[i] = 0;
        // Car ids run from 1 to 8 and start over: opponent 0 gets 1, opponent 7 gets 8, opponent 8
        // would get 1 again.
        config.Target.CarType[i] = CarType(static_cast<enGameCarId>(1 + i % 8));
        // For other kinds the file name stays empty, and no trail is asked for in that slot.
        if (race.opponents[static_cast<std::size_t>(i)].kind == stHeadlessOpponent::TRAIL) {
            config.Sampling.sFileAry[i] = race.opponents[static_cast<std::size_t>(i)].trail;
        }
    }
    config.Sampling.sFileAry[SConfigSampling::OWN_RECORDING] = race.record;
    return config;
}

// The auto-pilot's input lives with the game, which drives with it too (GAME_AUTO_PILOT).
clGameInput HeadlessPilotInput(vx::CMcPilot& pilot, vx::CMachine const& car, float pace) {
    return clAutoPilotInput::Input(pilot, car, pace);
}

namespace {

// Every record the display side pulls in a frame, in the order a frame pulls them.
void HashFrame(Fnv* hash) {
    // The answer of each call is hashed before its record, so a record that stops being available
    // shows in the hash. Adding, dropping or moving a call changes the hash of every race.
    SPlayState state;
    hash->Add(vx::CSeq::GetPlayState(&state));
    hash->Add(state);
    SInfoCarCamera camera;
    hash->Add(vx::CSeq::GetInfoCarCamera(&camera));
    hash->Add(camera);
    SInfoCarDisp disp;
    SInfoCarEffect effect;
    hash->Add(vx::CSeq::GetInfoMyCarDisp(&disp, &effect));
    hash->Add(disp);
    hash->Add(effect);
    for (int vid = 0; vid < vx::CIdExc::VEHICLE_IDS; ++vid) {
        SInfoCarDisp rivalDisp;
        SInfoCarEffect rivalEffect;
        if (vx::CSeq::GetInfoRivalCarDisp(vid, &rivalDisp, &rivalEffect)) {
            // The vehicle id goes in with the record, so the same data under another id gives
            // another hash.
            hash->Add(vid);
            hash->Add(rivalDisp);
            hash->Add(rivalEffect);
        }
        SInfoCarHit hit;
        if (vx::CSeq::GetInfoCarHit(vid, &hit)) {
            hash->Add(vid);
            hash->Add(hit);
        }
    }
    S2DInfoPlay play;
    hash->Add(vx::CSeq::Get2DInfoPlay(&play));
    hash->Add(play);
    S2DInfoMeter meter;
    hash->Add(vx::CSeq::Get2DInfoMeter(&meter));
    hash->Add(meter);
    S2DInfoSign sign;
    hash->Add(vx::CSeq::Get2DInfoSign(&sign));
    hash->Add(sign);
    S2DInfoRival rival;
    hash->Add(vx::CSeq::Get2DInfoRival(&rival));
    hash->Add(rival);
    SReactiveParam reactive;
    hash->Add(vx::CSeq::GetReactiveParam(reactive));
    hash->Add(reactive);
}

// One second at 60 steps/s.
constexpr int LINK_LINGER_STEPS = 60;

// Every cabinet's car has a goal time every cabinet agrees on (the list holds a time only then).
bool AllLinkedKnown() {
    // Times above TIME_VALID stand for "not known yet".
    auto known = [](int grid) { return vx::CState::GoalTimeList.fTimeAry[grid] <= vx::CTimeKeeper::TIME_VALID; };
    if (!known(vx::CIdExc::nGridMyCar)) return false;
    for (int i = 0; i < vx::CIdExc::nLxRivalNum; ++i) {
        if (!known(vx::CIdExc::nGridLxRivalAry[i])) return false;
    }
    return true;
}

void CollectSlots(stHeadlessResult* result) {
    using vx::CIdExc;
    // Time and rank are both looked up by grid position, not by slot or cabinet number.
    auto add = [&](int grid, char const* who) {
        stHeadlessSlot slot;
        slot.grid = grid;
        slot.who = who;
        float const t = vx::CState::GoalTimeList.fTimeAry[grid];
        // -1 marks a car without a goal time; FormatHeadlessResult tests for it with >= 0.
        slot.goalTime = t <= vx::CTimeKeeper::TIME_VALID ? t : -1.0f;
        slot.rank = vx::CState::GoalTimeList.nRankAry[grid];
        result->slots.push_back(slot);
    };
    add(CIdExc::nGridMyCar, "player");
    for (int i = 0; i < CIdExc::nTargetNum; ++i) {
        char const* who = "empty";
        // The trail is asked for first, so a slot holding both objects is reported as a trail.
        if (vx::CSeq::pTargetAry[i] != nullptr) {
            who = "trail";
        } else if (vx::CSeq::pRivalCarAry[i] != nullptr) {
            who = "cpu";
        }
        add(CIdExc::nGridTargetAry[i], who);
    }
    for (int i = 0; i < CIdExc::nLxRivalNum; ++i) add(CIdExc::nGridLxRivalAry[i], "linked");
    std::sort(result->slots.begin(), result->slots.end(),
              [](stHeadlessSlot const& a, stHeadlessSlot const& b) { return a.grid < b.grid; });
}

}  // namespace

stHeadlessResult RunHeadlessRace(stHeadlessRace const& race) {
    stHeadlessResult result;
    // Seeded before Init, so that numbers drawn while the race is set up follow from the seed as
    // well.
    vx::RandomGlobal::Reset(race.seed);
    vx::fRateMuRate = 1.0f;
    // The engine takes the result's lap time (and so the skill) from the run's recording: the run
    // is always recorded, into a file of its own that goes again when none was asked for.
    SConfigPlay config = HeadlessConfig(race);
    // A reference into config: the scratch name assigned below reaches Init through it.
    std::string& recording = config.Sampling.sFileAry[SConfigSampling::OWN_RECORDING];
    bool const scratch = recording.empty();
    if (scratch) {
        char path[] = "/tmp/headless_race_run_XXXXXX";
        // mkstemp creates the file and puts its name into path; the descriptor is closed because
        // only the name is needed. If it fails, the name stays empty and the race runs without a
        // recording.
        int const fd = mkstemp(path);
        if (fd >= 0) {
            close(fd);
            recording = path;
        }
    }
    SSeqInitStatus const init = vx::CSeq::Init(config);
    if (!vx::CSeq::bIsInitialized) {
        result.error = init.bDoubleInit != 0 ? "a race is already running" : "the configuration was refused";
        // This early return has to remove the scratch file itself, as the removal at the end is
        // not reached.
        if (scratch && !recording.empty()) {
            unlink(recording.c_str());
        }
        return result;
    }
    result.started = true;
    // A trail that cannot be used does not stop the race. Each such slot replaces the text, so
    // error names the last one, and with started set it is printed as a warning.
    for (int i = 0; i < CONFIG_TARGET_SLOTS; ++i) {
        if (init.bLoadFailed[i] != 0 || init.bCourseMismatch[i] != 0) {
            std::string const file =
                i < static_cast<int>(race.opponents.size()) ? race.opponents[static_cast<std::size_t>(i)].trail : "";
            result.error = "target slot " + std::to_string(i) + ": trail " + file +
                           (init.bLoadFailed[i] != 0 ? " not loaded" : " of another course") + ", a CPU rival races instead";
        }
    }
    vx::CMcPilot pilot;
    // The car exists only after Init, so the pilot is set up here.
    pilot.SetFirst(*vx::CSeq::pMachine);
    Fnv hash;
    // Seconds times steps per second: 120 s at 60 gives 7200 steps.
    int const limit = static_cast<int>(race.seconds * vx::CElapse::fInvdT);
    SPlayResult record;
    bool const linked = race.linkTotal > 0;
    // Counts the steps since all goal times became known. The loop's test raises it only while
    // AllLinkedKnown() holds, and the race ends once it exceeds LINK_LINGER_STEPS, at the 61st
    // such step.
    int afterAllKnown = 0;
    // A break skips the loop's own increment, so each way out adds one first; steps is then the
    // number of Exec calls made.
    for (result.steps = 0; result.steps < limit; ++result.steps) {
        // The input is worked out from the car as the previous step left it.
        SSeqExecStatus const status = vx::CSeq::Exec(HeadlessPilotInput(pilot, *vx::CSeq::pMachine, race.pace));
        // Hashed after each step, the last one included, so two runs agree only if every frame
        // did.
        HashFrame(&hash);
        if (race.afterStep) race.afterStep();
        if (linked) {
            if (race.betweenSteps) race.betweenSteps(status.bLinkWaiting != 0);
            // A lost link ends the race at once; a result already fetched is still reported.
            if (vx::CState::bLinkTimeOut || vx::CLinx::CheckTimeOut()) {
                result.linkLost = true;
                ++result.steps;
                break;
            }
        }
        // Fetched once: when finished is set, the call is skipped and record keeps its values.
        if (!result.finished && vx::CSeq::GetPlayResult(&record)) result.finished = true;
        // A linked race goes on until every cabinet's goal time has arrived, and a little longer
        // so that the others hear this cabinet's own.
        if (result.finished && (!linked || (AllLinkedKnown() && ++afterAllKnown > LINK_LINGER_STEPS))) {
            ++result.steps;
            break;
        }
        // Time up and retirement end the run without a result of their own; finished stays as it
        // was.
        if (vx::CState::eState == vx::EPlayState_TimeUp || vx::CState::eState == vx::EPlayState_Retire) {
            ++result.steps;
            break;
        }
    }
    result.finalState = vx::CState::eState;
    // A linked cabinet fixes its rank 0.4 s after its goal, when a cabinet running behind it may
    // not have crossed yet; the result printed is the settled one, once every goal time is known.
    if (result.finished && linked && !result.linkLost) {
        vx::CSeq::GetPlayResult(&record);
    }
    result.wallHits = vx::CSeq::pWallLogger != nullptr ? vx::CSeq::pWallLogger->nWallCount : 0;
    // Without a finish, record was never filled, so the result keeps its defaults.
    if (result.finished) {
        result.rank = record.nRank;
        result.goalTime = record.fGoalTime;
        result.distance = record.fDistance;
        result.lapTime = record.fLapTime;
        result.skill = record.nPlayerSkill;
    }
    // Reads the engine's slot pointers and goal list, so it has to come before End.
    CollectSlots(&result);
    result.hash = hash.Value();
    vx::CSeq::End();
    // Removed only after End, when the engine has finished with the recording.
    if (scratch && !recording.empty()) {
        unlink(recording.c_str());
    }
    return result;
}

std::string FormatHeadlessResult(stHeadlessRace const& race, stHeadlessResult const& result) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "race: %s, %s, car %s, %d opponents, seed %u, %.0f steps/s, pace %.2f\n",
                  clGame::GetModeName(race.mode), clGame::GetCourseName(race.course), clGame::GetCarIdName(race.car),
                  static_cast<int>(race.opponents.size()), race.seed, static_cast<double>(race.frameRate),
                  static_cast<double>(race.pace));
    out += line;
    // A race that never started has nothing more to show, so the text ends with the error.
    if (!result.started) {
        return out + "error: " + result.error + "\n";
    }
    if (!result.error.empty()) out += "warning: " + result.error + "\n";
    std::snprintf(line, sizeof line, "steps: %d, final state: %s\n", result.steps,
                  vx::StateName(result.finalState));
    out += line;
    if (result.finished) {
        // Ranks count from 0 and are printed from 1; metres become kilometres, 12345 as 12.345.
        std::snprintf(line, sizeof line,
                      "result: finished, rank %d, goal time %.3f s, distance %.3f km, skill %d\n",
                      result.rank + 1, static_cast<double>(result.goalTime),
                      static_cast<double>(result.distance) * 0.001, result.skill);
    } else {
        std::snprintf(line, sizeof line, "result: not finished\n");
    }
    out += line;
    std::snprintf(line, sizeof line, "wall hits: %d\n", result.wallHits);
    out += line;
    if (result.linkLost) out += "link: lost\n";
    for (stHeadlessSlot const& slot : result.slots) {
        if (slot.goalTime >= 0.0f) {
            std::snprintf(line, sizeof line, "grid %d: %-6s goal time %.3f s, place %d\n", slot.grid, slot.who,
                          static_cast<double>(slot.goalTime), slot.rank + 1);
        } else {
            std::snprintf(line, sizeof line, "grid %d: %-6s no goal time\n", slot.grid, slot.who);
        }
        out += line;
    }
    // Cars without a goal time are left out of the order. Grids 0, 1, 2 with ranks 2, 0, 1 are
    // passed on as 1, 2, 0.
    std::vector<stHeadlessSlot> order;
    for (stHeadlessSlot const& slot : result.slots) {
        if (slot.goalTime >= 0.0f) order.push_back(slot);
    }
    std::sort(order.begin(), order.end(),
              [](stHeadlessSlot const& a, stHeadlessSlot const& b) { return a.rank < b.rank; });
    std::vector<int> grids;
    for (stHeadlessSlot const& slot : order) grids.push_back(slot.grid);
    out += FormatRaceGridOrder(grids) + "\n";
    // Padded to 16 digits, so hashes line up and compare as text.
    std::snprintf(line, sizeof line, "hash: %016" PRIx64 "\n", result.hash);
    return out + line;
}

}  // namespace nsToolkit
