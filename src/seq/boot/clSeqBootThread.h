#pragma once

#include "seq/boot/clSeqBootRunThread.h"
#include "system/clFiber.h"

// The boot, as far as it exists yet: on the first boot after power-on it loads the player store
// and deletes the files no stored player uses; then, while the boot run has courses left
// (USE_BOOT_RUN), it runs the boot run with its loading text, the test switch watched so that the
// test mode can cut it short; then it ends with 0. The checks of the wheel, the camera and the link
// come with the real boot.
class clSeqBootThread : public clFiber {
public:
    clSeqBootThread();
    ~clSeqBootThread() override;
    void Run(void* argument);
    void Draw() override;

    // Whether a boot of this process has loaded the store (tests reset it).
    static bool sm_store_loaded;

private:
    void RunBootRun();

    bool m_load_pending = false;
    clSeqBootRunThread* m_boot_run = nullptr;  // in a slot of its own while the boot run lasts
};

// Launcher: the boot's next-sequence id (0, or the id of the frame loop's watchers).
int SeqBoot();
