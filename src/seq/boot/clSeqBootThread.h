#pragma once

#include "seq/boot/clSeqBootRunThread.h"
#include "system/clFiber.h"

// The boot, as far as it exists yet: on the first boot after power-on it loads the player store
// and deletes the files no stored player uses, then ends with 0. The checks of the wheel, the camera and
// the link and the boot run come with the real boot.
class clSeqBootThread : public clFiber {
public:
    clSeqBootThread();
    void Run(void* argument);
    void Draw() override {}

    // Whether a boot of this process has loaded the store (tests reset it).
    static bool sm_store_loaded;

private:
    bool m_load_pending = false;
};

// Launcher: the boot's next-sequence id (0, or the id of the frame loop's watchers).
int SeqBoot();
