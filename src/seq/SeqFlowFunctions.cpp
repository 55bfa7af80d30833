/*
 * Holds the steps that move the cabinet between play and the operator test mode, and the small
 * resets they share. preTestMode drops credits and clears game and link state; postTestMode leaves
 * the mode and pushes the operator's settings out again through setTestModeSetting. PushedSettings
 * works out those values without touching a device, so they can be examined apart from being
 * applied. The functions share no state of their own; they act on the manager singletons and skip
 * those that do not exist.
 */
#include "seq/SeqFlowFunctions.h"

#include "audio/SNDInterface.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clDrawManager.h"
#include "game/clGame.h"
#include "game/ghost/clGhostId.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clInputDevice.h"
#include "system/clInputDeviceJamma.h"
#include "system/clKickback.h"
#include "system/clLampPack.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

#include "graphics/clGLStateCalls.h"

#include <cstdint>

namespace {

constexpr int JOIN_TEST_MODE = 30;
constexpr int DEFAULT_BGM_VOLUME = 10;
constexpr int DEFAULT_SE_VOLUME = 9;
constexpr int DEFAULT_ENGINE_VOLUME = 10;
constexpr std::uint32_t ALL_KINDS = 255;

// 0 is a valid level and is kept; -1 or 16 gives the fallback.
int VolumeOr(int level, int fallback) {
    return level >= 0 && level <= 15 ? level : fallback;
}

// Keeps a negative answer from the coin manager from being shown as a number of dropped credits.
int NonNegative(int value) {
    return value < 0 ? 0 : value;
}

void SetOwnEntryPinAndDummy(clGame& game, clNet* net) {
    int const own = game.m_own_pcb;
    bool const inRange = own >= 0 && own < clGame::ENTRY_COUNT;
    // An own number outside the entries falls back to entry 0, so the pointer is valid in any
    // case. That entry then keeps its PIN and only its ghost id is replaced.
    stGamePlayer* const entry = &game.m_entry[static_cast<std::size_t>(inRange ? own : 0)];
    if (inRange) {
        clGame::SetStGamePlayerPinCode(entry, nullptr);
    }
    clGhostId const dummy(clGhostId::TYPE_DMY, 0);
    clGame::SetDummyGhostId(entry, dummy);
    if (net != nullptr) {
        // The PIN is read back from the entry after the reset above, so the link publishes what
        // the entry now holds.
        net->setJoinPinCode(reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(entry)));
        net->setDummyGhostId(&dummy);
    }
}

}  // namespace

stPushedSettings PushedSettings(clTestMode const& testMode) {
    // Calibration values are read through GetCalibration as numbers that may have a fraction; the
    // other settings come straight from m_param as whole numbers.
    auto const f = [&testMode](int position) { return testMode.GetCalibration(position); };
    auto const i = [&testMode](int position) { return testMode.m_param[static_cast<std::size_t>(position)]; };
    stPushedSettings pushed;
    // The casts cut towards zero and do not round: 12.9 becomes 12 and -12.9 becomes -12.
    pushed.m_handle_left = static_cast<long>(f(TM_STEER_LEFT_MAX));
    pushed.m_handle_right = static_cast<long>(f(TM_STEER_RIGHT_MAX));
    pushed.m_handle_center = static_cast<long>(f(TM_STEER_CENTER));
    pushed.m_accel_max = static_cast<long>(f(TM_ACCEL_MAX));
    pushed.m_accel_center = static_cast<long>(f(TM_ACCEL_CENTER));
    pushed.m_left_pedal_std = static_cast<int>(f(TM_LEFT_PEDAL_STD));
    // Truncated to 64 bits first: the board takes the low 16 bits of the centre.
    pushed.m_wheel_center =
        static_cast<unsigned short>(static_cast<std::uint64_t>(static_cast<std::int64_t>(f(TM_WHEEL_CENTER))));
    pushed.m_pcb_id = i(TM_PCB_ID) - 1;
    pushed.m_total_machines = i(TM_TOTAL_MACHINES);
    pushed.m_group = i(TM_NET_GROUP);
    pushed.m_bgm_volume = VolumeOr(i(TM_VOL_BGM), DEFAULT_BGM_VOLUME);
    pushed.m_se_volume = VolumeOr(i(TM_VOL_SE), DEFAULT_SE_VOLUME);
    pushed.m_engine_volume = VolumeOr(i(TM_VOL_ENGINE), DEFAULT_ENGINE_VOLUME);
    return pushed;
}

// Works from one snapshot taken by PushedSettings. Without a test mode there are no settings to
// read, and the devices keep what they have.
void setTestModeSetting() {
    clTestMode const* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    stPushedSettings const pushed = PushedSettings(*testMode);
    clInputDevice::setJammaHandleLeftMax(pushed.m_handle_left);
    clInputDevice::setJammaHandleRightMax(pushed.m_handle_right);
    clInputDevice::setJammaHandleCenter(pushed.m_handle_center);
    clInputDevice::setJammaAccelMax(pushed.m_accel_max);
    clInputDevice::setJammaAccelCenter(pushed.m_accel_center);
    // The calibration setters above are static and need no device object, but the left pedal's
    // value lives in the JAMMA device and is skipped when there is none.
    if (clInputDevice* const input = clInputDevice::getInstance()) {
        if (clInputDeviceJamma* const jamma = input->getJamma()) {
            jamma->m_left_pedal_std = pushed.m_left_pedal_std;
        }
    }
    // A negative centre arrives wrapped to 16 bits: -1.5 is cut to -1 and passed as 65535.
    clKickback::setDefaultCenter(pushed.m_wheel_center);
    if (clNet* const net = clNet::getInstance()) {
        net->setPcbId(pushed.m_pcb_id);
        net->setTotalMachine(pushed.m_total_machines);
        net->setGroup(pushed.m_group);
        net->setInterfaceAddress();
    }
    nsAudio::SNDSetBgmVolume(pushed.m_bgm_volume);
    nsAudio::SNDSetSeVolume(pushed.m_se_volume);
    nsAudio::SNDSetEngineVolume(pushed.m_engine_volume);
    // The coin settings are not part of stPushedSettings; the test mode passes them on itself.
    testMode->PushCoinSettings();
}

// Both mode fields go back to single play together with the error counters, so no earlier battle
// or link loss is carried into what follows.
void netConnectSetting() {
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_link_lost = {false, false};
        application->m_no_battle = false;
        application->m_battle_partners = 0;
        application->m_battle_error_count = 0;
        application->m_link_max = 0;
        application->m_link_error_frames = 0;
        application->m_link_drop_seen = false;
        application->m_battle_aborted = false;
    }
    if (clGame* const game = clGame::getInstance()) {
        game->m_mode = enGameMode_Single;
        game->m_mode2 = enGameMode_Single;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setConnectError(false);
    }
}

void NetInit() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    net->setSingle(true);
    net->setBattleEntry(false);
    // The current and the old battle bits are zeroed together, so that no difference between them
    // is left over.
    net->setBattlePcbBit(0);
    net->setBattlePcbBitOld(0);
    net->setNextExtract(0);
    net->setPlay(false);
    NetClearAttractFlags();
}

// Has its own link test because it can be called without NetInit. The sync flag does not stay off
// for long: StartLoop and the attract pages' steps set it again.
void NetClearAttractFlags() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    net->setJoinAttractSync(false);
    net->setJoinAttractLoadSync(false);
    net->setJoinAttractStart(false);
    net->setJoinAttractEnd(false);
    net->setJoinAttractLiveCamera(false);
    net->setJoinAttractTitle(false);
    net->setJoinAttractOrvexLogo(false);
}

void ReloadFPSSetting() {
    clConfig const* const config = clConfig::getInstance();
    clAppSystem* const system = clAppSystem::getInstance();
    if (config != nullptr && system != nullptr) {
        system->setFrameRate(config->FRAME_RATE);
    }
}

void FreeFileCacheKey(int key) {
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    // Waiting loads go first, since one left in the queue could fill the key again after it was
    // freed.
    cache->cancelWait(key);
    cache->freeConvert(ALL_KINDS, key);
    cache->freeKey(key);
}

// The order matters in places: credits are read before they are cleared, and the game is cleared
// before its scene and own entry are written. Each manager is tested separately, so a missing one
// skips only its own steps.
void preTestMode() {
    clLampPack::OffAllLamp();
    clTestMode* const testMode = clTestMode::getInstance();
    clCoin* const coin = clCoin::getInstance();
    if (coin != nullptr) {
        // Both numbers are taken before coin->clear() below; read later they would no longer show
        // what was dropped. The coin count is the return value of the call that switches the coin
        // manager to test mode.
        int const services = NonNegative(coin->getServiceOnly(0));
        int const coins = NonNegative(coin->setTestMode(true, 0, true));
        if (testMode != nullptr) {
            // The credits dropped here are shown on the test mode's error line; the totals of
            // the bookkeeping stay as they are.
            testMode->m_deleted_services = services;
            testMode->m_deleted_coins = coins;
        }
        coin->clear();
        coin->setcheckCoinFlag(false);
    }
    if (testMode != nullptr) {
        testMode->SaveCoin();
        testMode->m_boot_run = false;
        testMode->ReloadBookkeeping();
        testMode->m_settings_changed = false;
        testMode->m_test_request = false;
    }
    nsAudio::SNDStreamStop();
    // The wheel is powered down only where the JAMMA flag is set.
    if (clSystemQ7::sm_jamma_flag) {
        if (clKickback* const wheel = clKickback::getInstance()) {
            wheel->waitOffPower();
        }
    }
    clApplication* const application = clApplication::getInstance();
    if (application != nullptr) {
        application->m_test_mode = true;
    }
    clGame* const game = clGame::getInstance();
    if (game != nullptr) {
        // Comes before the scene, the own entry and the merge flag are set further down, so that
        // those are written into a cleared game.
        game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    }
    NetInit();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->clearFotaviAll();
    }
    clNet* const net = clNet::getInstance();
    if (game != nullptr) {
        // The same number goes to the game's scene and to the link's join state below, so both
        // tell of the test mode.
        game->m_scene = JOIN_TEST_MODE;
    }
    if (net != nullptr) {
        net->setJoinState(JOIN_TEST_MODE);
    }
    if (game != nullptr) {
        SetOwnEntryPinAndDummy(*game, net);
    }
    netConnectSetting();
    if (application != nullptr) {
        application->m_attract_count = 0;
        application->m_coin_inserted = false;
    }
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        // The next attract loop reads these: state 1 is the background StartLoop publishes, and
        // the cleared skip flag lets the movies play.
        attract->m_state = 1;
        attract->m_skip_movies = false;
    }
    if (game != nullptr) {
        // Without this, SeqFlowAttract would open with the game-over page after the test mode.
        game->m_after_play = false;
    }
    if (testMode != nullptr) {
        testMode->SaveClockDifference();
    }
    if (game != nullptr) {
        // Stays on for the length of the test mode; postTestMode turns it off.
        game->m_background_merge = true;
        game->ClearNewPinCode();
    }
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_show = false;
    }
}

// The counterpart of preTestMode. It does not bring back the dropped credits or the cleared game;
// play starts again from the reset state.
void postTestMode() {
    if (clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance()) {
        camera->Stop();
    }
    clTestMode* const testMode = clTestMode::getInstance();
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_test_mode = false;
    }
    if (testMode != nullptr) {
        // Cleared on entry and again here, so a request raised during the test mode does not
        // outlive it.
        testMode->m_test_request = false;
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->setTestMode(false, 0, true);
        // Credits added while testing are dropped as well, the service credits by the separate
        // call below.
        coin->clear();
        coin->setServiceOnly(0, 0);
    }
    // Pushed again because the operator may have changed calibration, link or volumes; this puts
    // them into effect without a restart.
    setTestModeSetting();
    clNet* const net = clNet::getInstance();
    if (net != nullptr) {
        net->setTestModeFlag(false);
    }
    if (testMode != nullptr) {
        // These were kept by preTestMode for the error line, which is no longer shown.
        testMode->m_deleted_coins = 0;
        testMode->m_deleted_services = 0;
        testMode->m_bk_next_page = false;
        testMode->m_in_test = 0;
    }
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = false;
    }
    if (net != nullptr) {
        net->setBattle(false);
        net->setBattleEntry(false);
    }
    if (testMode != nullptr) {
        testMode->m_bk_exit = false;
        testMode->m_page_counter = 0;
    }
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->setClearCoinFlag(false);
    }
}

void ApplyFixedFunctionFog(bool useMapShader) {
    clDrawManager* const draw = clDrawManager::getInstance();
    if (draw == nullptr) {
        return;
    }
    // Set in both cases, before the early return: the draw manager controls the fog exactly when
    // the map shader does not.
    draw->setFogControl(!useMapShader);
    if (useMapShader) {
        return;
    }
    clGLStateCalls& gl = glStateCalls();
    gl.Fogi(GL_FOG_MODE, GL_LINEAR);
    gl.Fogf(GL_FOG_START, draw->getFogNear());
    gl.Fogf(GL_FOG_END, draw->getFogFar());
    // Half colour scales the three channels alike, so 0.8 is handed over as 0.4; the fourth value
    // is 0 in either case.
    float const scale = draw->isFogHalfColor() ? 0.5f : 1.0f;
    clVector3f const& colour = draw->getFogColor();
    GLfloat const fogColour[4] = {colour.x * scale, colour.y * scale, colour.z * scale, 0.0f};
    gl.Fogfv(GL_FOG_COLOR, fogColour);
    // The parameters above are set even when fog is off; this switch alone decides whether they
    // take effect.
    if (draw->isFog()) {
        gl.Enable(GL_FOG);
    } else {
        gl.Disable(GL_FOG);
    }
}

void AdvanceDressUpProgress(clGame& game) {
    constexpr int LAST_ROW = 36;
    // 0 becomes 1 and 35 becomes 36; 36, anything above it and any negative value become 1. The
    // result therefore lies between 1 and 36, and 0 can only be a starting value.
    int const progress = game.m_dressup_progress;
    game.m_dressup_progress = progress >= LAST_ROW || progress < 0 ? 1 : progress + 1;
}
