#include "seq/boot/clSeqBootThread.h"

#include "audio/SNDInterface.h"
#include "common/clConfig.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/boot/clSeqBootCameraDeviceThread.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "seq/boot/clSeqRaceRunBoot.h"
#include "seq/boot/clSeqBootSteerDeviceThread.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "system/clFramePictures.h"
#include "system/clGraphics.h"
#include "system/clKickback.h"
#include "system/clLampPack.h"
#include "system/clSignalService.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

bool clSeqBootThread::sm_store_loaded = false;

namespace {

bool SteeringPowerOn() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode == nullptr || testMode->m_steering_power_flag;
}

bool CoinErrorShown() {
    clCoinErrorProc const* const coinError = clCoinErrorProc::getInstance();
    return coinError != nullptr && coinError->m_active;
}

}  // namespace

// The store is loaded on the first boot after power-on. A cabinet that went from the clock check
// straight into the test mode has lost the power-on flag by its first boot, so the process-wide
// mark decides too: the store is never left unloaded.
clSeqBootThread::clSeqBootThread() : m_anime(std::make_unique<clSpriteAnime>()) {
    clLampPack::OffAllLamp();
    clConfig const& config = clConfig::getInstanceOrDefaults();
    if (config.USE_JAMMA_DEVICE && (SteeringPowerOn() || clSystemQ7::isError())) {
        m_steer_check = CHECK_RUNNING;
    }
    if (config.USE_CAMERA_DEVICE) {
        m_camera_check = CHECK_RUNNING;
    }
    clApplication* const application = clApplication::getInstance();
    application->m_test_mode = false;
    application->m_watch_block = true;
    m_anime->setAnime(PAGE_ANIME, ANM_LOOP, 0, 0, 1);
    m_anime->loadSprite();
    // Built before the page is put on the draw list, so that the page is drawn over the run's mask.
    if (config.USE_BOOT_RUN && !IsFinishBootRun()) {
        m_boot_run = LaunchChild<clSeqBootRunThread>("boot run", &m_boot_run_slot);
        application->m_fibers.SetDraw(m_boot_run);
        m_boot_run->SetDrawFont(false);
        SetSeqRaceRunBootDrawFont(m_boot_run->GetCourseFiber(), false);
    }
    if (clCoinErrorProc* const coinError = clCoinErrorProc::getInstance()) {
        coinError->m_enable = true;
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    bool const powerOn = testMode != nullptr && testMode->m_boot_run;
    m_load_pending = powerOn || !sm_store_loaded;
}

clSeqBootThread::~clSeqBootThread() {
    m_anime->freeSprite();
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_show = false;
        drawError->m_coin_shown = false;
    }
    if (clCoinErrorProc* const coinError = clCoinErrorProc::getInstance()) {
        coinError->m_enable = false;
        coinError->m_active = false;
    }
    // A boot that ended after the steering check never started its link check: the net fiber (and
    // the merge fiber it made) would wait in their slots for good.
    // A boot left through the test switch leaves its boot run where it is: l_boot_run_course keeps
    // the course it reached.
    for (auto const& [child, slot] : {std::pair<clFiber*, stFiberSlot*>{m_net, m_net_slot},
                                      std::pair<clFiber*, stFiberSlot*>{m_steer, m_steer_slot},
                                      std::pair<clFiber*, stFiberSlot*>{m_camera, m_camera_slot},
                                      std::pair<clFiber*, stFiberSlot*>{m_boot_run, m_boot_run_slot}}) {
        if (IsChildAlive(child, slot)) {
            child->Kill();
        }
    }
    SetAudioConf();
}

bool clSeqBootThread::IsChildAlive(clFiber const* const child, stFiberSlot const* const slot) {
    return child != nullptr && slot != nullptr && slot->object == child && slot->isAlive();
}

template <typename T>
T* clSeqBootThread::LaunchChild(char const* const name, stFiberSlot** const slot) {
    T* const child = clApplication::getInstance()->m_fibers.Launch<T>();
    if (child == nullptr) {
        std::printf("[BOOT] no free fiber slot for the %s: the cabinet cannot boot\n", name);
        std::fflush(stdout);
        throw std::runtime_error(std::string("no free fiber slot for the boot's ") + name);
    }
    *slot = child->m_slot;
    return child;
}

void clSeqBootThread::SetNetConf() {
    clTestMode const* const testMode = clTestMode::getInstance();
    clNet* const net = clNet::getInstance();
    if (testMode == nullptr || net == nullptr) {
        return;
    }
    net->setPcbId(testMode->GetPcbId() - 1);
    net->setTotalMachine(testMode->m_param[TM_TOTAL_MACHINES]);
    net->setInterfaceAddress();
}

void clSeqBootThread::SetAudioConf() {
    clTestMode const* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    nsAudio::SNDLoadVolumeCSVData();
    nsAudio::SNDSetBgmVolume(testMode->m_param[TM_VOL_BGM]);
    nsAudio::SNDSetSeVolume(testMode->m_param[TM_VOL_SE]);
    nsAudio::SNDSetEngineVolume(testMode->m_param[TM_VOL_ENGINE]);
    nsAudio::SNDSetVoiceVolume(testMode->m_param[TM_VOL_VOICE]);
    nsAudio::SNDSetMasterVolume(testMode->m_param[TM_VOL_GAME], true);
    nsAudio::SNDSetAttractVolume(testMode->m_param[TM_VOL_ATTRACT], true);
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_GAME);
}

// Everything but the music is muted while the boot run drives; the destructor's SetAudioConf puts
// the settings back.
void clSeqBootThread::SilenceBootRun() const {
    nsAudio::SNDSetSeVolume(0);
    nsAudio::SNDSetEngineVolume(0);
    nsAudio::SNDSetVoiceVolume(0);
    nsAudio::SNDSetMasterVolume(0, true);
    nsAudio::SNDSetAttractVolume(0, true);
}

bool clSeqBootThread::IsBootRunOver() const {
    return !IsChildAlive(m_boot_run, m_boot_run_slot) || m_boot_run->IsKilled();
}

void clSeqBootThread::Yield() {
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_BOOT;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_BOOT);
    }
    clFiber::Yield();
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->update();
    }
}

void clSeqBootThread::RaiseError(int const code) {
    if (CoinErrorShown()) {
        return;
    }
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->setError(code, 1);
    }
}

void clSeqBootThread::RaiseWheelError() {
    clKickback* const wheel = clKickback::getInstance();
    if (CoinErrorShown() || wheel == nullptr) {
        return;
    }
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->setError(wheel->getErrorString(), 1);
    }
}

// A check that runs out, or ends without the own cabinet linked, sets the link error and the
// failed lines in the net fiber's last turn: they are read once more while the ended fiber still
// waits in its slot to be reaped (two passes later), so that the page and the end see them.
void clSeqBootThread::FollowNet() {
    if (m_net == nullptr) {
        return;
    }
    if (m_net_slot == nullptr || m_net_slot->object != m_net || m_net_slot->state == stFiberSlot::STATE_FREE) {
        m_net = nullptr;
        return;
    }
    m_link_error = m_net->m_link_error;
    m_link_timer = m_net->m_link_timer;
    m_link_state = m_net->m_link_state;
    if (!IsChildAlive(m_net, m_net_slot)) {
        m_net = nullptr;
    }
}

void clSeqBootThread::Run(void*) {
    m_net = LaunchChild<clSeqBootNetThread>("link check", &m_net_slot);
    SetAudioConf();
    if (m_boot_run != nullptr) {
        SilenceBootRun();
    }
    SetNetConf();
    m_step = STEP_STEER;
    Yield();
    if (m_load_pending) {
        // On the fiber's turn: the frame loop stands still while the store loads.
        if (clGhostManager* const store = clGhostManager::getInstance()) {
            store->load();
            store->removeUnuseData();
            sm_store_loaded = true;
            // The operator (and the whole-program tests) can see that the store came back.
            std::printf("[BOOT] player store loaded: %d players\n", store->playerCount());
            std::fflush(stdout);
        }
        m_load_pending = false;
    }
    m_steer = LaunchChild<clSeqBootSteerDeviceThread>("steering check", &m_steer_slot);
    while (!m_ended) {
        FollowNet();
        switch (m_step) {
            case STEP_STEER:
                StepSteer();
                break;
            case STEP_CAMERA:
                StepCamera();
                break;
            case STEP_NET:
                StepNet();
                break;
            case STEP_BOOT_RUN:
                StepBootRun();
                break;
            default:
                m_ended = true;
                break;
        }
        if (m_ended) {
            break;
        }
        RunNoticeTimer();
        Yield();
    }
    RunEnd();
}

void clSeqBootThread::StepSteer() {
    if (!m_steer->IsKilled()) {
        return;
    }
    bool const failed = m_steer->m_failed;
    m_steer = nullptr;
    if (m_steer_check == CHECK_RUNNING) {
        if (failed) {
            m_steer_check = CHECK_FAILED;
            if (clSystemQ7::isError()) {
                RaiseError(clDrawError::ERROR_IO_BOARD);
                clApplication::getInstance()->m_device_error = true;
            } else if (SteeringPowerOn()) {
                RaiseWheelError();
                clApplication::getInstance()->m_device_error = true;
            }
            m_ended = true;
            return;
        }
        m_steer_check = CHECK_PASSED;
    }
    m_step = STEP_CAMERA;
    m_camera = LaunchChild<clSeqBootCameraDeviceThread>("camera check", &m_camera_slot);
}

void clSeqBootThread::StepCamera() {
    clApplication::getInstance()->m_watch_block = false;
    if (!m_camera->IsKilled()) {
        return;
    }
    bool const failed = m_camera->m_failed;
    m_camera = nullptr;
    if (m_camera_check == CHECK_RUNNING) {
        clTestMode const* const testMode = clTestMode::getInstance();
        if (testMode != nullptr && testMode->m_camera_manual_flag && !testMode->m_camera_flag) {
            RaiseError(clDrawError::ERROR_EMERGENCY);
            m_camera_check = CHECK_PASSED;
            m_notice_timer = true;
            m_notice_count = 0;
        }
        if (failed) {
            m_camera_check = CHECK_FAILED;
            RaiseError(clDrawError::ERROR_CAMERA);
        } else {
            m_camera_check = CHECK_PASSED;
        }
    }
    if (m_net != nullptr) {
        m_net->m_is_start = true;
    }
    m_step = STEP_NET;
}

void clSeqBootThread::StepNet() {
    if (m_net != nullptr) {
        if (m_net->m_is_merging && m_boot_run != nullptr && !IsBootRunOver()) {
            m_boot_run->Stop();
        }
        return;
    }
    if (m_boot_run == nullptr || IsBootRunOver()) {
        m_ended = true;
        return;
    }
    m_boot_run->Start();
    m_boot_run->SetDrawFont(true);
    SetSeqRaceRunBootDrawFont(m_boot_run->GetCourseFiber(), true);
    m_step = STEP_BOOT_RUN;
}

void clSeqBootThread::StepBootRun() {
    if (m_boot_run != nullptr && !IsBootRunOver()) {
        return;
    }
    m_boot_run = nullptr;
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setUseBuffer(false);
    }
    m_ended = true;
}

void clSeqBootThread::RunNoticeTimer() {
    if (!m_notice_timer) {
        return;
    }
    ++m_notice_count;
    if (m_notice_count > NOTICE_FRAMES) {
        if (clDrawError* const drawError = clDrawError::getInstance()) {
            drawError->m_show = false;
        }
        m_notice_timer = false;
    }
}

void clSeqBootThread::RunEnd() {
    clApplication* const application = clApplication::getInstance();
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = true;
    }
    application->m_watch_block = false;
    bool const wheelStop = m_steer_check == CHECK_FAILED && SteeringPowerOn();
    if (wheelStop || m_link_error) {
        // Only the test switch leads on from here (through the frame loop).
        for (;;) {
            RunNoticeTimer();
            Yield();
        }
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

namespace {

// GAME_BOOT_PICTURES=DIR: a developer's record of every frame of each boot, as
// DIR/boot<b>_<n>.bmp for the b-th boot of the run (see clFramePictures).
class clBootPictures {
public:
    clBootPictures() {
        static int boots = 0;  // boots of this run, for the pictures' names
        ++boots;
        if (char const* const directory = std::getenv("GAME_BOOT_PICTURES")) {
            clFramePictures::Start(std::string(directory) + "/boot" + std::to_string(boots));
        }
    }
    ~clBootPictures() { clFramePictures::Stop(); }
    clBootPictures(clBootPictures const&) = delete;
    clBootPictures& operator=(clBootPictures const&) = delete;
};

}  // namespace

int SeqBoot() {
    if (clCameraDeviceManager::getInstance() == nullptr) {
        new clCameraDeviceManager();
    }
    // The steering check makes the wheel driver again; the board thread must not drive it meanwhile.
    clSignalService* const board = clSignalService::getInstance();
    if (board != nullptr) {
        board->lock();
    }
    clKickback::destroy();
    if (board != nullptr) {
        board->unlock();
    }
    int next = SEQ_ID_NONE;
    {
        clBootPictures const pictures;
        next = RunFlowSequence<clSeqBootThread>("boot");
    }
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setUseBuffer(true);
    }
    return next;
}
