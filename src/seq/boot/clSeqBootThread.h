#pragma once

#include "seq/boot/clSeqBootRunThread.h"
#include "system/clFiber.h"

#include <array>
#include <string>
#include <memory>

class clSpriteAnime;
class clSeqBootNetThread;
class clSeqBootSteerDeviceThread;
class clSeqBootCameraDeviceThread;
struct stFiberSlot;

// The boot: the check page and the order of the checks. On the first boot after power-on the page
// shows "PLEASE WAIT..." for one frame and the player store loads; then the wheel's self-check,
// the camera's start-up and the link check with the boot merge run one after the other, each in a
// sub-fiber. Behind the page, on a boot whose boot run is not complete, the boot run drives its
// courses from the start, silent; its loading text shows once the link check and merge are over,
// and it pauses while the merge runs. A wheel failure with STEERING POWER on, or a link error, keeps the cabinet on the page
// until the test switch is used. Join state 31 is published every frame.
class clSeqBootThread : public clFiber {
public:
    enum emStep : int { STEP_NONE = 0, STEP_NET = 1, STEP_STEER = 2, STEP_CAMERA = 3, STEP_BOOT_RUN = 4 };
    enum emCheck : int { CHECK_NONE = 0, CHECK_RUNNING = 1, CHECK_FAILED = 2, CHECK_PASSED = 3 };

    static constexpr int JOIN_BOOT = 31;
    static constexpr int NOTICE_FRAMES = 300;  // frames the camera's emergency notice stays up
    static constexpr int PAGE_ANIME = 70;
    static constexpr int FONT = 6;

    clSeqBootThread();
    ~clSeqBootThread() override;
    void Run(void* argument);
    void Draw() override;

    static void SetNetConf();
    static void SetAudioConf();

    // The texts of the page's lines.
    static char const* LinkStateText(int state);
    static char const* SteeringText(bool powerOn, int check);
    static std::string CountDownText(int frames);

    // The boot run behind the page; null when this boot has none or once it has ended.
    clSeqBootRunThread* GetBootRun() const { return m_boot_run; }

    // Whether a boot of this process has loaded the store (tests reset it).
    static bool sm_store_loaded;

    int m_step = STEP_NONE;
    int m_steer_check = CHECK_NONE;
    int m_camera_check = CHECK_NONE;
    bool m_notice_timer = false;
    int m_notice_count = 0;  // frames the notice has been up
    bool m_load_pending = false;
    // The net fiber's results as last seen: a finished fiber is destroyed one frame later.
    bool m_link_error = false;
    int m_link_timer = 0;
    std::array<int, 8> m_link_state{};
    bool m_ended = false;  // the checks are over: the fiber ends or waits for good

private:
    void Yield();
    void StepSteer();
    void StepCamera();
    void StepNet();
    void RunEnd();
    void RunNoticeTimer();
    void RaiseError(int code);
    void RaiseWheelError();
    void FollowNet();
    void StepBootRun();
    // Whether the boot run has ended (or never existed).
    bool IsBootRunOver() const;
    void SilenceBootRun() const;
    // Builds a sub-fiber in a free slot; a cabinet without one cannot boot, so that is fatal.
    template <typename T>
    T* LaunchChild(char const* name, stFiberSlot** slot);
    // Whether a sub-fiber built earlier is still in its slot, alive.
    static bool IsChildAlive(clFiber const* child, stFiberSlot const* slot);

    clSeqBootNetThread* m_net = nullptr;
    clSeqBootSteerDeviceThread* m_steer = nullptr;
    clSeqBootCameraDeviceThread* m_camera = nullptr;
    clSeqBootRunThread* m_boot_run = nullptr;  // null when this boot has no boot run, or once it ended
    stFiberSlot* m_boot_run_slot = nullptr;
    stFiberSlot* m_net_slot = nullptr;
    stFiberSlot* m_steer_slot = nullptr;
    stFiberSlot* m_camera_slot = nullptr;
    std::unique_ptr<clSpriteAnime> m_anime;
};

// Launcher: the boot's next-sequence id (0 when it ends by itself, 5 through the test switch).
int SeqBoot();
