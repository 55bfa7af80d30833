/*
 * Runs one race through static members: Init builds the race from a configuration, Exec advances
 * it by one frame, and End saves the player's trail and takes everything down. The flag
 * bIsInitialized guards the order, so a second Init, or an Exec or End without a race, only
 * returns a status. In a frame the input lands in pIO, the pilot and the race state may override
 * it, the cars move, collisions are resolved, and then bands, times, recording and sound follow.
 * Opponents are made through the replaceable table Makers and may be missing, so the loops over
 * car pointers test for null. Grid numbers tie the start offsets, the time keeper and the id
 * tables together.
 */
#include "Zevi/vxCSeq.h"

#include "Geo/geoCAngle.h"
#include "Wraps/vxCFloatEdit.h"
#include "Wraps/vxCSoundSE.h"
#include "Zevi/Area/vxCAreaProcessorFreeRun.h"
#include "Zevi/Area/vxCAreaProcessorJunction.h"
#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/Area/vxCAreaProcessorUniDirectional.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCBandSetting.h"
#include "Zevi/vxCBranch.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCMapRunner.h"
#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSeqCamGoal.h"
#include "Zevi/vxCSetting.h"
#include "Zevi/vxCSettingRival.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxCTimeKeeper.h"
#include "game/clGameInput.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vx {

std::unique_ptr<SConfigPlay> CSeq::pConfig;
float CSeq::fStartOdo = 0.0f;
float CSeq::fGoalOdo = 0.0f;
// The gear as the player's input gave it, copied before DrivePilot can overwrite pIO->nGear.
int32_t CSeq::nIOGearRaw = 0;
// Does not own anything: it points at whichever one of the five processors below Init built for
// the stage, and cars receive it as a raw pointer.
CAreaProcessorBase* CSeq::pAreaProc_Base = nullptr;
std::unique_ptr<CAreaProcessorLoop> CSeq::pAreaProc_Loop;
std::unique_ptr<CAreaProcessorStraight> CSeq::pAreaProc_Straight;
std::unique_ptr<CAreaProcessorJunction> CSeq::pAreaProc_Junction;
std::unique_ptr<CAreaProcessorUniDirectional> CSeq::pAreaProc_UniDirectional;
std::unique_ptr<CAreaProcessorFreeRun> CSeq::pAreaProc_FreeRun;
std::unique_ptr<CMachine> CSeq::pMachine;
std::unique_ptr<CIO> CSeq::pIO;
std::unique_ptr<CMcPilot> CSeq::pMcPilot;
std::unique_ptr<CHitDriver> CSeq::pHitDriver;
std::unique_ptr<CHitLogger> CSeq::pHitLogger;
std::unique_ptr<CWallLogger> CSeq::pWallLogger;
std::unique_ptr<CBandDriver> CSeq::pBandDriver;
std::unique_ptr<CTimeKeeper> CSeq::pTimeKeeper;
std::unique_ptr<CSampler> CSeq::pSampler;
std::unique_ptr<CReactive> CSeq::pReactive;
std::unique_ptr<CMapRunner> CSeq::pMapRunner;
std::unique_ptr<CSetting> CSeq::pMcSetting;
// Shares its index with pTargetAry. For each own target BuildTargets fills at most one of the two:
// a car that replays a trail there, or a CPU car here.
std::unique_ptr<CSeqCar> CSeq::pRivalCarAry[MAX_TARGET];
std::unique_ptr<CSeqCar> CSeq::pTargetAry[MAX_TARGET];
std::unique_ptr<CSeqCar> CSeq::pLxRivalAry[MAX_LX_RIVAL];
std::unique_ptr<CSeqCar> CSeq::pLxTargetAry[MAX_LX_TARGET];
std::unique_ptr<CSeqLink> CSeq::pLink;
// Indexed by grid, not by target index. Only the grids of the player and of the own targets are
// filled; the others stay zero.
SStartOfs CSeq::StartOfsAry[GRID_SLOTS] = {};
float CSeq::fSec = 0.0f;
std::unique_ptr<CGhost> CSeq::pGhostAry[GHOST_SLOTS];
std::unique_ptr<SGhostSettingSet> CSeq::pGhostSettingAry[GHOST_SLOTS];
// Seconds spent waiting for the linked cabinets to answer. It grows only in frames where the link
// is not yet acknowledged.
float CSeq::fLinkWait = 0.0f;
EPlayView CSeq::ePlayView = EPlayView_Fixed;
bool CSeq::bIsInitialized = false;
CBurnOutGrid CSeq::BurnOutGrid;
// Release leaves this table alone, so makers set once stay in force for later races.
SSeqMakers CSeq::Makers = GetSeqMakers_Build();

namespace {

bool ModeIs(enGameMode mode, std::initializer_list<enGameMode> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool StateIs(std::initializer_list<EPlayState> states) {
    return std::find(states.begin(), states.end(), CState::eState) != states.end();
}

constexpr uint32_t DEFAULT_BRANCH_SEED = 0x12345678u;
// The brake must be above this value to count as pressed; exactly 0.6 does not.
constexpr float BRAKE_SWITCH = 0.6f;
constexpr float TRAIL_TIME_MARGIN = 15.16f;  // s recorded beyond the initial rest time
constexpr float TRAIL_TIME_FREE = 270.0f;    // s recorded outside Single and Battle

}  // namespace

// A call during a race is dropped silently, so the cars and the link of one race all come from the
// same table.
void CSeq::SetMakers(SSeqMakers const& makers) {
    if (!bIsInitialized) {
        Makers = makers;
    }
}

// Finds the car of an own target whichever way it is driven. The trail car wins, then the CPU car;
// the result is null for an index out of range or when neither was made.
CSeqCar* CSeq::OwnTarget(int index) {
    if (index < 0 || index >= MAX_TARGET) return nullptr;
    if (pTargetAry[index] != nullptr) return pTargetAry[index].get();
    return pRivalCarAry[index].get();
}

// Maps a vehicle id to its car through the id table of CIdExc. The player's car is a CMachine and
// not a CSeqCar, so it is never returned here; other kinds and unfilled slots also give null.
CSeqCar* CSeq::GetCar(int vid) {
    if (!bIsInitialized || vid < 0 || vid >= CIdExc::VEHICLE_IDS) return nullptr;
    CIdExc::SVIdInfo const& info = CIdExc::VIdInfoAry[vid];
    switch (info.eKind) {
    case CIdExc::EKind_Target:
        return OwnTarget(info.nIndex);
    case CIdExc::EKind_LxRival:
        return info.nIndex >= 0 && info.nIndex < MAX_LX_RIVAL ? pLxRivalAry[info.nIndex].get() : nullptr;
    case CIdExc::EKind_LxTarget:
        return info.nIndex >= 0 && info.nIndex < MAX_LX_TARGET ? pLxTargetAry[info.nIndex].get() : nullptr;
    default:
        return nullptr;
    }
}

// Chooses the band by the number of opponents, so it needs pConfig and a finished CIdExc::Init.
// One linked rival, two own targets and one linked target ask for the band for 4.
SBandData CSeq::BandFor() {
    if (pConfig->bNoBand != 0) return CBandSetting::GetNone();
    return CBandSetting::GetBattleUniversal(CIdExc::nLxRivalNum + CIdExc::nTargetNum + CIdExc::nLxTargetNum);
}

// Destroys whatever exists, which also makes it fit for a half-built race, as resetting an empty
// pointer does nothing. It calls no End on the objects, so callers that need it must do that
// first. Cars go before the area processors because they were handed a raw pointer to one.
void CSeq::Release() {
    // In this list both arrays decay to plain pointers and lose their length, hence the inner loop
    // by index.
    for (auto* ary : {pTargetAry, pRivalCarAry}) {
        for (int i = 0; i < MAX_TARGET; ++i) ary[i].reset();
    }
    for (auto& car : pLxRivalAry) car.reset();
    for (auto& car : pLxTargetAry) car.reset();
    for (auto& ghost : pGhostAry) ghost.reset();
    for (auto& setting : pGhostSettingAry) setting.reset();
    pLink.reset();
    pMapRunner.reset();
    pSampler.reset();
    pReactive.reset();
    pBandDriver.reset();
    pHitLogger.reset();
    pWallLogger.reset();
    pHitDriver.reset();
    pTimeKeeper.reset();
    pMcPilot.reset();
    pIO.reset();
    pMachine.reset();
    // Cleared before its owner is reset, so it never points at a destroyed processor.
    pAreaProc_Base = nullptr;
    pAreaProc_Loop.reset();
    pAreaProc_Straight.reset();
    pAreaProc_Junction.reset();
    pAreaProc_UniDirectional.reset();
    pAreaProc_FreeRun.reset();
    pMcSetting.reset();
    pConfig.reset();
    for (SStartOfs& ofs : StartOfsAry) ofs = SStartOfs{};
    nIOGearRaw = 0;
}

// Three numberings meet here: i counts the own targets, g is the grid and c is the slot in the
// configuration. The status flags use c, so a caller can match a failure to the entry it
// configured.
void CSeq::BuildTargets(SSeqInitStatus* status, SStageDetail const& detail) {
    SConfigPlay const& config = *pConfig;
    CBurnOutGrid const& burnOut = BurnOutGrid;
    for (int i = 0; i < CIdExc::nTargetNum; ++i) {
        int const g = CIdExc::nGridTargetAry[i];
        int const c = CIdExc::nConfigCurTargetAry[i];
        StartOfsAry[g] = GetSeqStartOfs_Universal(g);
        SSeqCarArgs args;
        args.nGrid = g;
        args.nVehicleId = CIdExc::nVIdTargetAry[i];
        args.nIndex = i;
        args.CarType = config.Target.CarType[c];
        args.eStage = detail.eStage;
        args.fGoalOdo = fGoalOdo;
        args.pArea = Area_FromAreaId(static_cast<EAreaId>(detail.nArea));
        // The start odometer plus the offset of the grid: with fStartOdo 100000 and an offset of
        // -8000 the car starts at 92000. BuildPlayer uses the same sum, which keeps the player and
        // the targets in one formation.
        args.fOdo = fStartOdo + StartOfsAry[g].fOdo;
        args.fLat = detail.fStartLat + StartOfsAry[g].fLat;
        args.fStartSpeed = StartOfsAry[g].fSpeed;
        args.fStartOfs = START_OFFSET;
        args.bBurnOut = burnOut.Get(g);
        args.Band = BandFor();
        args.pProc = pAreaProc_Base;
        std::string const& trail = config.Sampling.sFileAry[c];
        if (!trail.empty() && Makers.pMakeTarget != nullptr) {
            args.sTrail = trail;
            // Preset to Ok so that a maker returning null without giving a reason is still
            // reported, as a load failure.
            ESeqTargetLoad load = ESeqTargetLoad_Ok;
            pTargetAry[i] = Makers.pMakeTarget(args, &load);
            if (pTargetAry[i] == nullptr) {
                if (load == ESeqTargetLoad_CourseMismatch) {
                    status->bCourseMismatch[c] = 1;
                } else {
                    status->bLoadFailed[c] = 1;
                }
            }
        }
        // Reached when no trail is named, when no trail maker is set and when loading failed. The
        // race then goes on with a CPU car, and bIsCpu tells the caller so.
        if (pTargetAry[i] == nullptr) {
            status->bIsCpu[c] = 1;
            // The same arguments are reused for the CPU car, which must not see the name of a
            // trail that did not load.
            args.sTrail.clear();
            if (Makers.pMakeRival != nullptr) pRivalCarAry[i] = Makers.pMakeRival(args);
        }
    }
}

// Makes the cars that belong to the linked cabinets. Unlike BuildTargets it passes no stage, goal
// or start position, only identity, car type, burn-out, band and area processor.
void CSeq::BuildLinkedCars() {
    SConfigPlay const& config = *pConfig;
    CBurnOutGrid const& burnOut = BurnOutGrid;
    for (int i = 0; i < CIdExc::nLxRivalNum && i < MAX_LX_RIVAL; ++i) {
        SSeqCarArgs args;
        args.nGrid = CIdExc::nGridLxRivalAry[i];
        args.nVehicleId = CIdExc::nVIdLxRivalAry[i];
        args.nIndex = i;
        args.nPcbId = CIdExc::nPcbIdLxRivalAry[i];
        // The id serves as an array index, so it is clamped here, while args.nPcbId keeps the
        // unclamped value.
        args.CarType = config.Friend.CarType[std::clamp(args.nPcbId, 0, CONFIG_PCBS - 1)];
        args.bBurnOut = burnOut.Get(args.nGrid);
        args.Band = BandFor();
        args.pProc = pAreaProc_Base;
        if (Makers.pMakeLxRival != nullptr) pLxRivalAry[i] = Makers.pMakeLxRival(args);
    }
    for (int i = 0; i < CIdExc::nLxTargetNum && i < MAX_LX_TARGET; ++i) {
        SSeqCarArgs args;
        args.nGrid = CIdExc::nGridLxTargetAry[i];
        args.nVehicleId = CIdExc::nVIdLxTargetAry[i];
        args.nIndex = i;
        // One clamped slot supplies both the cabinet id and the car type, so the two cannot come
        // from different entries.
        int const c = std::clamp(CIdExc::nConfigCurLxTargetAry[i], 0, CONFIG_TARGET_SLOTS - 1);
        args.nPcbId = config.Target.nPcbId[c];
        args.CarType = config.Target.CarType[c];
        args.bBurnOut = burnOut.Get(args.nGrid);
        args.Band = BandFor();
        args.pProc = pAreaProc_Base;
        if (Makers.pMakeLxTarget != nullptr) pLxTargetAry[i] = Makers.pMakeLxTarget(args);
    }
}

// Sets up the player's input, settings, machine and pilot. The area processor, fStartOdo and the
// id tables must be ready. It returns false when there are no settings for the car; pIO exists by
// then but pMachine does not, so the caller has to release the race.
bool CSeq::BuildPlayer(SStageDetail const& detail, SBandData const& band) {
    SConfigPlay const& config = *pConfig;
    pIO = std::make_unique<CIO>();
    // These factors are static and outlive a race, so they go back to neutral before the settings
    // are fetched.
    CSetting::fRateFeatureAcc = 1.0f;
    CSetting::fRateFeatureTop = 1.0f;
    CSetting::fRateFeatureMu = 1.0f;
    CSetting::fRateFeatureBrake = 1.0f;
    SSettingSet* const set =
        pMcSetting->GetSettingPt(detail.eStage, config.MyCar.CarType.eCarId, config.MyCar.bPin != 0, 9, 9,
                                 config.MyCar.eTransmission, STireDimension(config.MyCar.CarType), false);
    if (set == nullptr) return false;
    // Other modes keep the band that came with the settings.
    if (ModeIs(config.eMode, {enGameMode_Single, enGameMode_Battle})) set->band = band;
    int const grid = CIdExc::nGridMyCar;
    StartOfsAry[grid] = GetSeqStartOfs_Universal(grid);
    SFirstPoint first;
    first.nAreaCur = 0;
    first.pArea = Area_FromAreaId(static_cast<EAreaId>(detail.nArea));
    first.fAZ = fStartOdo + StartOfsAry[grid].fOdo;
    first.fSigmaAZMax = 0.0f;
    first.fPX = detail.fStartLat + StartOfsAry[grid].fLat;
    pIO->Reset();
    bool const debug = config.eMode == enGameMode_Debug;
    pMachine = std::make_unique<CMachine>();
    // The car's own vehicle id, so that collision partners name it as the other cabinets do.
    pMachine->Init(static_cast<int16_t>(CIdExc::nVIdMyCar), *set, *pAreaProc_Base,
                   config.eMode == enGameMode_Single ? EHitReaction_Single : EHitReaction_Normal,
                   EWallReaction_Single, config.nNitroNum, debug || config.bReverse != 0);
    pMachine->SetFirstPos(first, StartOfsAry[grid].fSpeed);
    // One step with freshly reset input, run after the car is placed, so the pilot below starts
    // from a machine that has already been driven once.
    pMachine->PreDrive(*pIO);
    pMachine->PostDrive();
    pMcPilot = std::make_unique<CMcPilot>();
    pMcPilot->SetFirst(*pMachine);
    return true;
}

// Has to run after the player and all other cars are made, since a car created later would take no
// part in the band. Cars whose GetBand is null are left out.
void CSeq::RegistBands() {
    pBandDriver->Regist(pMachine->band);
    auto regist = [](std::unique_ptr<CSeqCar> const& car) {
        if (car != nullptr && car->GetBand() != nullptr) pBandDriver->Regist(*car->GetBand());
    };
    for (auto const& car : pLxRivalAry) regist(car);
    for (auto const& car : pTargetAry) regist(car);
    for (auto const& car : pRivalCarAry) regist(car);
    for (auto const& car : pLxTargetAry) regist(car);
}

// Builds a race in dependency order and sets bIsInitialized only at the very end. A refused
// configuration leaves the flag false, so Init can be called again with another one.
SSeqInitStatus CSeq::Init(SConfigPlay const& config) {
    SSeqInitStatus status;
    if (bIsInitialized) {
        // Returns before anything is touched, so the running race carries on with its own
        // configuration.
        status.bDoubleInit = 1;
        return status.CheckAll();
    }
    pConfig = std::make_unique<SConfigPlay>(config);
    pMcSetting = std::make_unique<CSetting>();
    for (auto& ghost : pGhostAry) ghost.reset();
    for (auto& setting : pGhostSettingAry) setting.reset();

    // A configuration the race cannot hold is refused before anything is built.
    enGameMode const mode = pConfig->eMode;
    SStageDetail const detail = GetStageDetail(pConfig->RaceField.eCourse);
    SStageData const& stage = StageAry[detail.eStage];
    // The order of the tests matters: the area list is checked for null before its first entry is
    // read. Later code uses the list and the start area without testing them again.
    bool const course = pConfig->RaceField.eCourse > enGameCourseId_None &&
                        pConfig->RaceField.eCourse < STAGE_ROWS && stage.pAreaList != nullptr &&
                        stage.pAreaList[0] != nullptr &&
                        Area_FromAreaId(static_cast<EAreaId>(detail.nArea)) != nullptr;
    // The ids are assigned only when the course has passed, because the short circuit skips
    // CIdExc::Init otherwise.
    if (!course || !CIdExc::Init(pConfig->Friend, pConfig->Target)) {
        status.bConfig = 1;
        Release();
        return status.CheckAll();
    }
    // Only a configuration the race takes changes the engine's step time.
    struct {
        float fBasedT, fMul, fdT, fInvdT;
    } const elapse{CElapse::fBasedT, CElapse::fMul, CElapse::fdT, CElapse::fInvdT};
    // A true result is only reported and the race is still built. The next line then writes back
    // the rate really in force: a step of 1/60 s gives 60, and the sampler later records at that
    // rate.
    if (CElapse::SetFrameRate(pConfig->fFrameRate)) status.bFrameRate = 1;
    pConfig->fFrameRate = 1.0f / CElapse::fBasedT;
    Init_AllArea();
    BurnOutGrid = CBurnOutGrid();
    // Must come before the cars are built, because each of them reads its burn-out flag by grid.
    BurnOutGrid.Prep(CIdExc::nGridMyCar, CIdExc::nLxRivalNum);
    // The race rules' records of the linked cabinets start cleared, one per linked cabinet.
    CRaceLink::Init(mode == enGameMode_Battle ? CIdExc::nLxRivalNum : 0);

    CSetting::Init();
    CRivalSetting::StaticInit();
    ExtFloatEdit.nRegist = 0;
    ExtFloatEdit.nAutoRow = 0;
    pReactive = std::make_unique<CReactive>();
    pReactive->Init();
    pReactive->bOn = mode != enGameMode_Debug;

    fStartOdo = detail.fStartOdo;
    fGoalOdo = mode == enGameMode_Debug ? DEBUG_GOAL_ODO : detail.fGoalOdo;
    // Exactly one processor is built. The others stay null, and Exec relies on that: it recognises
    // a junction or free-run course by the pointer that is set.
    switch (stage.eOperation) {
    case EJctOperation_Straight:
        pAreaProc_Straight = std::make_unique<CAreaProcessorStraight>();
        pAreaProc_Straight->Init(stage.pAreaList);
        pAreaProc_Base = pAreaProc_Straight.get();
        break;
    case EJctOperation_Junction:
        pAreaProc_Junction = std::make_unique<CAreaProcessorJunction>();
        pAreaProc_Junction->Init(Area_FromAreaId(static_cast<EAreaId>(detail.nArea)));
        pAreaProc_Base = pAreaProc_Junction.get();
        break;
    case EJctOperation_FreeRun:
        pAreaProc_FreeRun = std::make_unique<CAreaProcessorFreeRun>();
        pAreaProc_FreeRun->Init(Area_FromAreaId(static_cast<EAreaId>(detail.nArea)));
        pAreaProc_Base = pAreaProc_FreeRun.get();
        break;
    case EJctOperation_OneWayFirst:
    case EJctOperation_OneWaySecond:
        pAreaProc_UniDirectional = std::make_unique<CAreaProcessorUniDirectional>();
        pAreaProc_UniDirectional->Init(stage.eOperation == EJctOperation_OneWaySecond ? 1 : 0);
        pAreaProc_Base = pAreaProc_UniDirectional.get();
        break;
    // Any operation not named above is treated as a loop course.
    default:
        pAreaProc_Loop = std::make_unique<CAreaProcessorLoop>();
        pAreaProc_Loop->Init(stage.pAreaList);
        pAreaProc_Base = pAreaProc_Loop.get();
        break;
    }

    SSplitTime const split = GetSplitTime(mode, detail.eStage, 0, false, fGoalOdo, fStartOdo);
    // Created before CState::Init, which is given its pointer.
    pTimeKeeper = std::make_unique<CTimeKeeper>();
    pTimeKeeper->Init(split.fOdoAry, split.fTimeAry, split.nCount, GRID_SLOTS);
    fSec = 0.0f;
    fLinkWait = 0.0f;
    bool const battle = mode == enGameMode_Battle;
    // Debug mode begins without a race state, the other modes with the countdown. Linked rivals
    // are counted only in battle.
    CState::Init(!battle, mode == enGameMode_Debug ? EPlayState_NONE : EPlayState_CountDown, pTimeKeeper.get(),
                 battle, CIdExc::nGridMyCar, battle ? CIdExc::nLxRivalNum : 0, CIdExc::nGridLxRivalAry);
    for (int j = 0; battle && j < CIdExc::nLxTargetNum; ++j) {
        int const grid = CIdExc::nGridLxTargetAry[j];
        // The goal time of a linked target is taken from the linked rival that CIdExc names for
        // that grid.
        CState::SetGoalTimeSource(grid, CIdExc::GetLxRivalOfGrid(grid));
    }
    CSeqCamGoal::Init();
    ePlayView = pConfig->eView;

    if (ModeIs(mode, {enGameMode_Single, enGameMode_Battle})) {
        BuildTargets(&status, detail);
    }
    uint32_t seed = DEFAULT_BRANCH_SEED;
    int32_t trailSeed = 0;
    // Against a trail in Single mode the branch seed stored in that trail is used again, so both
    // runs draw their branches from the same seed. If the first target fell back to a CPU car, the
    // default seed stays.
    if (mode == enGameMode_Single && pRivalCarAry[0] == nullptr && pTargetAry[0] != nullptr &&
        pTargetAry[0]->GetBranchSeed(&trailSeed)) {
        seed = static_cast<uint32_t>(trailSeed);
    }
    CBranch::Init(static_cast<int>(seed));

    if (!BuildPlayer(detail, BandFor())) {
        status.bConfig = 1;
        // A refused configuration leaves the engine's step time as it found it.
        CElapse::fBasedT = elapse.fBasedT;
        CElapse::fMul = elapse.fMul;
        CElapse::fdT = elapse.fdT;
        CElapse::fInvdT = elapse.fInvdT;
        // Each car made so far gets its End before Release destroys it. The linked arrays are
        // still empty here, as BuildLinkedCars runs later.
        for (auto& car : pTargetAry) if (car != nullptr) car->End();
        for (auto& car : pRivalCarAry) if (car != nullptr) car->End();
        for (auto& car : pLxRivalAry) if (car != nullptr) car->End();
        for (auto& car : pLxTargetAry) if (car != nullptr) car->End();
        Release();
        return status.CheckAll();
    }

    // Placed after the player and before RegistBands, so the linked cars are included there.
    if (battle) BuildLinkedCars();

    SSeqLinkArgs link;
    link.nOwnPcbId = pConfig->Friend.nOwnPcbId;
    link.nOwnGrid = CIdExc::nGridMyCar;
    // A link may be made outside battle too, but it is then told of no linked cabinets.
    link.nLinked = battle ? CIdExc::nLxRivalNum : 0;
    link.pPcbIdAry = CIdExc::nPcbIdLxRivalAry;
    link.pGridAry = CIdExc::nGridLxRivalAry;
    link.pTargetNumAry = CIdExc::nLxTargetNum_PerCurAry;
    link.fAckTimeout = LINK_ACK_TIMEOUT;
    if (Makers.pMakeLink != nullptr) pLink = Makers.pMakeLink(link);

    pHitDriver = std::make_unique<CHitDriver>();
    pHitLogger = std::make_unique<CHitLogger>();
    pWallLogger = std::make_unique<CWallLogger>();
    pBandDriver = std::make_unique<CBandDriver>();
    pBandDriver->Init(fStartOdo, fGoalOdo, GRID_SLOTS);
    RegistBands();

    // The player's own recording has its own slot in the same file list from which BuildTargets
    // takes the trails. An empty name means nothing is recorded.
    std::string const& own = pConfig->Sampling.sFileAry[SConfigSampling::OWN_RECORDING];
    if (mode != enGameMode_None && !own.empty()) {
        pSampler = std::make_unique<CSampler>();
        pSampler->SetFileName(own.c_str());
        // With a first checkpoint time of 60 s, a race in Single or Battle records up to 75.16 s.
        float const limit = ModeIs(mode, {enGameMode_Single, enGameMode_Battle})
                                ? TRAIL_TIME_MARGIN + pTimeKeeper->GetCheckPointTime(0)
                                : TRAIL_TIME_FREE;
        pSampler->SamplingConfig(limit, pConfig->fFrameRate, 3, START_OFFSET);
        // Stores the seed in use, which a later race against this trail can read back through
        // GetBranchSeed.
        pSampler->SamplingStart(detail.eStage, fGoalOdo, static_cast<int>(seed));
    }

    if (mode == enGameMode_Debug) {
        pMapRunner = std::make_unique<CMapRunner>();
        pMapRunner->Init(*pAreaProc_Base);
        pMapRunner->SetFirst(Area_FromAreaId(static_cast<EAreaId>(detail.nArea)), fStartOdo, detail.fStartLat);
    }

    CSE::Init();
    CSE::Mc_Load(pConfig->MyCar.CarType.eCarId, 0, 0);
    CSE::Mc_Start();
    CIdExc::PrintGrid();
    // Set last, because Exec and End use the machine, the time keeper and the drivers without
    // testing them for null.
    bIsInitialized = true;
    return status.CheckAll();
}

// Must be the first step on pIO in a frame: it takes the player's input and clears the forced
// brake and the hold, which DrivePilot and Exec may set again afterwards.
void CSeq::DriveInput(clGameInput const& input) {
    pIO->Drive(input);
    pIO->MakeLoseness();
    nIOGearRaw = pIO->nGear;
    pIO->fForcedBrake = 0.0f;
    pIO->bHold = false;
    // Judged from the player's brake, before DrivePilot may replace fBrake.
    pIO->bBrakeSw = pIO->fBrake > BRAKE_SWITCH;
    if (CState::eState != EPlayState_CountDown && pIO->bViewChange) {
        // Chase changes to InCar, and every other view, Fixed included, changes to Chase. The view
        // cannot be switched during the countdown.
        ePlayView = ePlayView == EPlayView_Chase ? EPlayView_InCar : EPlayView_Chase;
    }
}

// Lets the pilot steer in place of the player during the countdown and after the race is decided.
// In all other states it leaves pIO as DriveInput filled it.
void CSeq::DrivePilot() {
    if (!StateIs({EPlayState_CountDown, EPlayState_GoalWait, EPlayState_Goal, EPlayState_Defeat})) return;
    bool const changed = CState::eState != CState::eState_;
    // On entering a state the pilot starts afresh from where the machine is now, not from targets
    // of an earlier phase.
    if (changed) pMcPilot->SetFirst(*pMachine);
    if (CState::eState == EPlayState_CountDown) {
        // During the countdown the targets are renewed each frame from the player's grid, which
        // holds the car in its lane at its start speed.
        SStartOfs const& ofs = StartOfsAry[CIdExc::nGridMyCar];
        pMcPilot->fTargetPX = ofs.fLat;
        pMcPilot->fTargetSpeed = ofs.fSpeed;
    } else if (changed) {
        pMcPilot->fTargetSpeed = PILOT_AFTER_SPEED;
        // Taken only in the frame of the change, so the car keeps the lateral position it had
        // then: at fPX 1500 the pilot goes on steering for 1500.
        pMcPilot->fTargetPX = pMachine->slit.fPX;
    }
    pMcPilot->Drive(*pMachine);
    pIO->nGear = pMcPilot->nGear;
    pIO->fSteer = pMcPilot->fSteer;
    pIO->fBrake = pMcPilot->fBrake;
    pIO->bNitroSw = false;
    // With the transmission not engaged, the throttle from the player's input stays in pIO, while
    // steering, brake and gear still come from the pilot.
    if (pMachine->trans.nState == CTransmission::STATE_ENGAGED) pIO->fAccel = pMcPilot->fAccel;
    // A target speed of zero means standing still, so the pilot's brake is also applied as the
    // forced brake.
    if (pMcPilot->fTargetSpeed <= 0.0f) pIO->fForcedBrake = pMcPilot->fBrake;
}

// Works in phases over all cars: prepare, register and test, then react. Each phase must finish
// for all cars before the next, or a pair would be tested with one car still unprepared. Linked
// cars are registered and can be hit, but get no reaction here.
void CSeq::DriveCollision() {
    pMachine->PrepHit();
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->PrepHit();
    for (auto const& car : pLxRivalAry) if (car != nullptr) car->PrepHit();
    for (auto const& car : pLxTargetAry) if (car != nullptr) car->PrepHit();
    for (auto const& car : pTargetAry) if (car != nullptr) car->PrepHit();
    bool const goal = CState::eState == EPlayState_Goal;
    pHitDriver->Reset();
    // In the Goal state the player is neither registered nor pushed by other cars, but still
    // reacts to walls below.
    if (!goal) pHitDriver->Regist(pMachine->hit);
    auto regist = [](std::unique_ptr<CSeqCar> const& car) {
        // A car stays out of this frame's collisions by returning null from GetHitToRegist.
        if (car != nullptr && car->GetHitToRegist() != nullptr) pHitDriver->Regist(*car->GetHitToRegist());
    };
    for (auto const& car : pRivalCarAry) regist(car);
    for (auto const& car : pLxRivalAry) regist(car);
    for (auto const& car : pLxTargetAry) regist(car);
    for (auto const& car : pTargetAry) regist(car);
    pHitDriver->Drive();
    if (!goal) pMachine->HitReaction();
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->HitReaction();
    for (auto const& car : pTargetAry) if (car != nullptr) car->HitReaction();
    pMachine->WallReaction();
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->WallReaction();
    for (auto const& car : pTargetAry) if (car != nullptr) car->WallReaction();
}

// Sends the player's machine and the own targets to the linked cabinets. fullStep is false while
// the race is frozen waiting for answers and true after a driven frame. Without a link, or after
// it was given up, nothing happens.
void CSeq::SendLink(bool fullStep) {
    if (pLink == nullptr) return;
    CSeqCar const* targets[MAX_TARGET] = {};
    for (int i = 0; i < MAX_TARGET; ++i) targets[i] = OwnTarget(i);
    pLink->Send(*pMachine, targets, CIdExc::nTargetNum, CState::eState, fullStep);
}

// Registers the odometers of all cars first and only then runs the extension, goal and split
// checks, so these compare cars within the same frame.
void CSeq::KeepTime() {
    // Odometers in whole millimetres; a linked car without its record yet stands at 0.
    auto regist = [](int grid, CSeqCar const* car) {
        if (car != nullptr) pTimeKeeper->RegistOdo(grid, car->IsValid() ? geo::TruncToInt32(car->GetOdo()) : 0);
    };
    pTimeKeeper->RegistOdo(CIdExc::nGridMyCar, geo::TruncToInt32(pMachine->slit.fOdo));
    for (int i = 0; i < CIdExc::nLxRivalNum && i < MAX_LX_RIVAL; ++i) {
        regist(CIdExc::nGridLxRivalAry[i], pLxRivalAry[i].get());
    }
    for (int i = 0; i < CIdExc::nTargetNum && i < MAX_TARGET; ++i) regist(CIdExc::nGridTargetAry[i], OwnTarget(i));
    for (int i = 0; i < CIdExc::nLxTargetNum && i < MAX_LX_TARGET; ++i) {
        regist(CIdExc::nGridLxTargetAry[i], pLxTargetAry[i].get());
    }
    pTimeKeeper->DriveExtend();
    pTimeKeeper->DriveGoal();
    pTimeKeeper->DriveSplit(CIdExc::nGridMyCar);
    // Uses the state that CState::Exec left in this frame, so the argument is already true in the
    // frame that ends the countdown.
    pTimeKeeper->DriveTimer(CState::eState != EPlayState_CountDown);
}

void CSeq::DriveSoundAndReactive() {
    bool const debug = pConfig->eMode == enGameMode_Debug;
    if (debug) {
        CSE::SetBasePos(geo::CVector3(), geo::CMatrix());
    } else {
        CSE::SetBasePos(pMachine->vPos, pMachine->mPlane);
        CSE::Mc_Req(&pMachine->infoSE);
    }
    // Muting is decided anew each frame: everything is released, then muted again if the state
    // asks for it. Leaving such a state therefore needs no extra call.
    CSE::MuteCancelAll();
    if (debug || StateIs({EPlayState_TimeUp, EPlayState_GoalWait, EPlayState_Goal})) CSE::MuteAll();

    if (debug) {
        pReactive->bOn = false;
    } else if (StateIs({EPlayState_Retire, EPlayState_TimeUp, EPlayState_GoalWait, EPlayState_Goal,
                        EPlayState_Defeat, EPlayState_Suspend})) {
        pReactive->bOn = false;
    } else if (StateIs({EPlayState_CountDown, EPlayState_Run})) {
        pReactive->bOn = true;
    }
    pReactive->Drive(pMachine->reactive);
}

// Advances the race by one step of CElapse::fdT. The order of the calls below is part of the
// behaviour, since later steps read what earlier ones wrote into pIO, CState and the cars.
SSeqExecStatus CSeq::Exec(clGameInput const& input) {
    SSeqExecStatus status;
    if (!bIsInitialized) {
        status.bNotExecuted = 1;
        return status.CheckAll();
    }
    // Also counts the frames spent waiting for the link, unlike the race timer.
    fSec += CElapse::fdT;

    // Until every linked cabinet has answered, only link records are exchanged and the race stays
    // frozen. A cabinet that never answers ends the race with the link given up.
    // The time-out is the one the link was given: a link that counts it gives up in the same frame.
    if (pLink != nullptr && !pLink->CheckAck()) {
        fLinkWait += CElapse::fdT;
        pLink->ReqRecv();
        pLink->DriveAck();
        if (!pLink->CheckTimeOut() && fLinkWait <= LINK_ACK_TIMEOUT) {
            // Keeps sending while it waits, so the other cabinets hear from this one too.
            SendLink(false);
            status.bLinkWaiting = 1;
            return status.CheckAll();
        }
        pLink->End();
        // With the pointer empty, later frames skip this whole block and SendLink returns at once.
        pLink.reset();
        CState::bLinkTimeOut = true;
        // Shifts the state history by hand as a normal change would: from CountDown, eState_
        // becomes CountDown and eState TimeUp, so code comparing the two sees a change. The frame
        // then continues, and the hold further down already applies.
        CState::eState_2 = CState::eState_;
        CState::eState_ = CState::eState;
        CState::eState = EPlayState_TimeUp;
    }

    DriveInput(input);
    if (pAreaProc_Junction != nullptr) {
        // Branches are settled from the position the last frame ended with, before any car moves.
        CBranch::Exec(*pAreaProc_Junction, pMachine->slit, pConfig->Friend.nOwnPcbId, fGoalOdo);
    } else if (pAreaProc_FreeRun != nullptr) {
        pAreaProc_FreeRun->BranchFreely(pMachine->slit.GetAZ(), pMachine->slit.fSX);
    }
    // Only the CPU cars have this step; trail and linked cars join at PreDrive.
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->Drive(*pMachine);

    // A standing start keeps the transmission off until the countdown ends, while a rolling start
    // leaves it on. This has to precede DrivePilot, which reads the transmission's state.
    if (CState::eState == EPlayState_CountDown && StartOfsAry[CIdExc::nGridMyCar].fSpeed == 0.0f) {
        pMachine->trans.TransOff();
    } else {
        pMachine->trans.TransOn();
    }
    DrivePilot();
    if (CState::eState == EPlayState_CountDown) {
        for (int i = 0; i < MAX_TARGET; ++i) {
            if (pRivalCarAry[i] == nullptr) continue;
            // The CPU cars are held in the lane and at the speed of their own grid, as the pilot
            // does for the player.
            SStartOfs const& ofs = StartOfsAry[CIdExc::nGridTargetAry[i]];
            pRivalCarAry[i]->Rolling(ofs.fLat, ofs.fSpeed);
        }
    }
    if (StateIs({EPlayState_Retire, EPlayState_SlowDown, EPlayState_StopWait, EPlayState_TimeUp})) {
        // Must follow DriveInput, which clears the hold and reads the throttle, and precede
        // PreDrive, which uses both.
        pIO->bHold = true;
        pIO->fAccel = 0.0f;
    }
    // The state may change here, so the steps above work with the old state and those below with
    // the new one.
    CState::Exec(pMachine->fSpeed);

    pMachine->PreDrive(*pIO);
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->PreDrive();
    for (auto const& car : pTargetAry) if (car != nullptr) car->PreDrive();
    if (pLink != nullptr) {
        // The link is serviced before the linked cars' PreDrive, so they can use what arrived in
        // this frame.
        pLink->ReqRecv();
        pLink->Compensate();
    }
    for (auto const& car : pLxRivalAry) if (car != nullptr) car->PreDrive();
    for (auto const& car : pLxTargetAry) if (car != nullptr) car->PreDrive();
    // KeepTime has not run yet, so the ghosts get the timer value the previous frame left.
    for (auto const& ghost : pGhostAry) if (ghost != nullptr) ghost->Drive(pTimeKeeper->GetTimer());

    DriveCollision();
    pMachine->PostDrive();
    // Sent once the player's machine has finished its step, so the record includes the effect of
    // collisions.
    SendLink(true);
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->PostDrive();
    for (auto const& car : pLxRivalAry) if (car != nullptr) car->PostDrive();
    for (auto const& car : pLxTargetAry) if (car != nullptr) car->PostDrive();
    for (auto const& car : pTargetAry) if (car != nullptr) car->PostDrive();
    CState::SetReverseFlag(pMachine->bReverseLimited);

    // Bands are prepared after all cars have finished moving, and the band driver rests during the
    // countdown so that no car gains from it on the grid.
    pMachine->PrepBand();
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->PrepBand();
    for (auto const& car : pLxRivalAry) if (car != nullptr) car->PrepBand();
    for (auto const& car : pLxTargetAry) if (car != nullptr) car->PrepBand();
    for (auto const& car : pTargetAry) if (car != nullptr) car->PrepBand();
    if (CState::eState != EPlayState_CountDown) pBandDriver->Drive();

    KeepTime();
    if (pSampler != nullptr) pSampler->Sampling(pMachine->GetSampleInfo());
    pWallLogger->Drive(pMachine->hit.hpWall);
    pHitLogger->Drive(pMachine->hit.hpCar, pMachine->vVel, pMachine->mPlane.Row(0));
    DriveSoundAndReactive();
    if (pMapRunner != nullptr) {
        pMapRunner->Drive();
        pMapRunner->DispInfo();
    } else {
        DispConfig(*pConfig, 51, 0);
    }
    ExtFloatEdit.Drive(0);
    ExtFloatEdit.Disp(4, 16);
    return status.CheckAll();
}

// Returns the previous hook so a caller can put it back later; null switches the display off.
CSeq::ConfigDisplayHook CSeq::SetConfigDisplayHook(ConfigDisplayHook hook) {
    return std::exchange(sm_configDisplay, hook);
}

// Without a hook the given row comes back unchanged, so a caller that continues from the result
// leaves no gap.
int CSeq::DispConfig(SConfigPlay const& config, int column, int row) {
    return sm_configDisplay != nullptr ? sm_configDisplay(config, column, row) : row;
}

// Takes down a race that Init completed. A failed save sets a flag but does not stop the rest of
// the teardown.
SSeqEndStatus CSeq::End() {
    SSeqEndStatus status;
    if (!bIsInitialized) {
        status.bNotEnded = 1;
        return status.CheckAll();
    }
    // Cleared first, so GetCar already answers null while the cars are being taken down.
    bIsInitialized = false;
    if (pMapRunner != nullptr) pMapRunner->End();
    if (pSampler != nullptr) {
        // The recording is closed before it is saved, and the sampler's error text is read here
        // because Release destroys the sampler.
        pSampler->SamplingFinish();
        if (!pSampler->Save()) {
            status.bTargetSave = 1;
            // The end status is only shown on the debug console: the log must say why a race has
            // no ghost, since the save afterwards can only report the file missing.
            std::fprintf(stderr, "the player's trail was not saved: %s\n", pSampler->LastError().c_str());
        }
    }
    // Objects are ended while all of them still exist; Release below only destroys them.
    for (auto const& car : pTargetAry) if (car != nullptr) car->End();
    for (auto const& car : pLxRivalAry) if (car != nullptr) car->End();
    for (auto const& car : pLxTargetAry) if (car != nullptr) car->End();
    for (auto const& car : pRivalCarAry) if (car != nullptr) car->End();
    for (auto const& ghost : pGhostAry) if (ghost != nullptr) ghost->End();
    pBandDriver->End();
    pTimeKeeper->End();
    pMachine->End();
    pReactive->End();
    if (pLink != nullptr) pLink->End();
    Release();
    CRivalSetting::StaticEnd();
    CSE::StopAll();
    CSE::ReleaseAll();
    CSE::End();
    // With a count of zero, no records of linked cabinets carry over into the next race.
    CRaceLink::Init(0);
    CBranch::End();
    CState::End();
    return status.CheckAll();
}

}  // namespace vx
