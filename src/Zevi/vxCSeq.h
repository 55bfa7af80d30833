#pragma once

#include "Wraps/vxCIO.h"
#include "Zevi/vxCBurnOutGrid.h"
#include "Zevi/vxCGhost.h"
#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxSeq_Config.h"
#include "game/car_interface/carConfigPlay.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>
#include <memory>

class clGameInput;
struct clVector3f;

namespace vx {

class CAreaProcessorBase;
class CAreaProcessorFreeRun;
class CAreaProcessorJunction;
class CAreaProcessorLoop;
class CAreaProcessorStraight;
class CAreaProcessorUniDirectional;
class CBandDriver;
class CHitDriver;
class CHitLogger;
class CMachine;
class CMapRunner;
class CMcPilot;
class CReactive;
class CSampler;
class CSetting;
class CTimeKeeper;
class CWallLogger;

// The race engine's single entry point: Init builds a race from its configuration, Exec advances
// it by one fixed step per frame, the queries fill the display side's records, and End saves the
// player's trail and frees everything. All static; runs on the race's thread only.
class CSeq {
public:
    static constexpr int MAX_TARGET = 7;
    static constexpr int MAX_LX_RIVAL = 3;
    static constexpr int MAX_LX_TARGET = 4;
    static constexpr int GRID_SLOTS = 8;
    static constexpr int GHOST_SLOTS = 8;
    static constexpr float DEBUG_GOAL_ODO = 1.0e11f;     // mm: never reached
    static constexpr float START_OFFSET = 8.16f;         // s of count-down before a trail's start
    static constexpr float PILOT_AFTER_SPEED = 41666.664f;  // mm/s (150 km/h) after the race
    // The longest wait for the linked cabinets' handshake before the race gives the link up.
    static constexpr float LINK_ACK_TIMEOUT = 10.0f;     // s

    static SSeqInitStatus Init(SConfigPlay const& config);
    static SSeqExecStatus Exec(clGameInput const& input);
    static SSeqEndStatus End();

    // Queries (after Init); each returns true when it filled its record.
    static bool GetPlayState(SPlayState* out);
    static bool GetPlayResult(SPlayResult* out);
    static bool GetInfoCarCamera(SInfoCarCamera* out);
    static bool GetInfoMyCarDisp(SInfoCarDisp* disp, SInfoCarEffect* effect);
    static bool GetInfoRivalCarDisp(int vid, SInfoCarDisp* disp, SInfoCarEffect* effect);
    static bool GetInfoCarHit(int vid, SInfoCarHit* out);
    static bool Get2DInfoPlay(S2DInfoPlay* out);
    static bool Get2DInfoMeter(S2DInfoMeter* out);
    static bool Get2DInfoSign(S2DInfoSign* out);
    static bool Get2DInfoRival(S2DInfoRival* out);
    static bool GetReactiveParam(SReactiveParam& out);
    static bool GetInfoMirrorCamera(SInfoCarCamera* out);
    static bool GetInfoLine(clVector3f* left, clVector3f* right, float odo);
    static bool GetInfoSplitLine(clVector3f* left, clVector3f* right);
    static bool GetInfoGoalLine(clVector3f* left, clVector3f* right);

    // How the next races build their opponents and link (between races only; the build's own
    // makers until changed).
    static void SetMakers(SSeqMakers const& makers);
    static SSeqMakers const& GetMakers() { return Makers; }

    // The car standing on a vehicle id, null for none (also the player's own id).
    static CSeqCar* GetCar(int vid);

    // What a race step outside the debug map runner shows of the race's configuration: the
    // game's start-up installs the configuration dump. Returns the previous hook.
    using ConfigDisplayHook = int (*)(SConfigPlay const& config, int column, int row);
    static ConfigDisplayHook SetConfigDisplayHook(ConfigDisplayHook hook);
    // Shows config from column and row down through the hook; returns the row after its last
    // line, which is row itself when no hook is installed (nothing is shown).
    static int DispConfig(SConfigPlay const& config, int column, int row);

    static std::unique_ptr<SConfigPlay> pConfig;
    static float fStartOdo;            // mm
    static float fGoalOdo;             // mm
    static int32_t nIOGearRaw;
    static CAreaProcessorBase* pAreaProc_Base;
    static std::unique_ptr<CAreaProcessorLoop> pAreaProc_Loop;
    static std::unique_ptr<CAreaProcessorStraight> pAreaProc_Straight;
    static std::unique_ptr<CAreaProcessorJunction> pAreaProc_Junction;
    static std::unique_ptr<CAreaProcessorUniDirectional> pAreaProc_UniDirectional;
    static std::unique_ptr<CAreaProcessorFreeRun> pAreaProc_FreeRun;
    static std::unique_ptr<CMachine> pMachine;
    static std::unique_ptr<CIO> pIO;
    static std::unique_ptr<CMcPilot> pMcPilot;
    static std::unique_ptr<CHitDriver> pHitDriver;
    static std::unique_ptr<CHitLogger> pHitLogger;
    static std::unique_ptr<CWallLogger> pWallLogger;
    static std::unique_ptr<CBandDriver> pBandDriver;
    static std::unique_ptr<CTimeKeeper> pTimeKeeper;
    static std::unique_ptr<CSampler> pSampler;
    static std::unique_ptr<CReactive> pReactive;
    static std::unique_ptr<CMapRunner> pMapRunner;  // Debug only
    static std::unique_ptr<CSetting> pMcSetting;
    // Per own-target index: the CPU rival standing in for a missing target, and the target.
    static std::unique_ptr<CSeqCar> pRivalCarAry[MAX_TARGET];
    static std::unique_ptr<CSeqCar> pTargetAry[MAX_TARGET];
    static std::unique_ptr<CSeqCar> pLxRivalAry[MAX_LX_RIVAL];
    static std::unique_ptr<CSeqCar> pLxTargetAry[MAX_LX_TARGET];
    static std::unique_ptr<CSeqLink> pLink;
    // Replay cars, cleared at every race start: each one there is driven with the race time once
    // per step, and slot 0 is shown in place of the player's car. Nothing in the game fills them.
    static std::unique_ptr<CGhost> pGhostAry[GHOST_SLOTS];
    static std::unique_ptr<SGhostSettingSet> pGhostSettingAry[GHOST_SLOTS];
    static SStartOfs StartOfsAry[GRID_SLOTS];
    static float fSec;                 // s since Init
    static float fLinkWait;            // s spent waiting for the handshake
    static EPlayView ePlayView;
    static bool bIsInitialized;

private:
    static inline ConfigDisplayHook sm_configDisplay = nullptr;

    static void Release();
    static void BuildTargets(SSeqInitStatus* status, SStageDetail const& detail);
    static void BuildLinkedCars();
    static bool BuildPlayer(SStageDetail const& detail, SBandData const& band);
    static void RegistBands();
    static void DriveInput(clGameInput const& input);
    static void DrivePilot();
    static void DriveCollision();
    static void SendLink(bool fullStep);
    static void KeepTime();
    static void DriveSoundAndReactive();
    // The car of an own-target index: the target, else the CPU rival standing in for it.
    static CSeqCar* OwnTarget(int index);
    static SBandData BandFor();
    static SSeqMakers Makers;
    static CBurnOutGrid BurnOutGrid;
};

}  // namespace vx
