#include "seq/SeqFlowMain.h"

#include "common/clConfig.h"
#include "game/clPreload.h"
#include "seq/clSeqStandby.h"
#include "seq/util/clTestCarDisp.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clMenuInput.h"

namespace {

// The files every scene shares are loaded once, before the first sequence; the cabinet stays
// serviced while they load. The configured frame rate applies from then on.
void LoadResidentFiles(clApplication& application) {
    application.SetUseSyncSystems(true);
    // The race's first-frame texture warm-up starts after the textures every scene keeps.
    clPreload::SetFirstDrawBaseHook(&clTestCarDisp::SetFirstDrawBase);
    clPreload::Wakeup();
    application.SetUseSyncSystems(false);
    clConfig const* const config = clConfig::getInstance();
    clAppSystem* const system = clAppSystem::getInstance();
    if (config != nullptr && system != nullptr) {
        system->setFrameRate(config->FRAME_RATE);
    }
}

}  // namespace

// Until the boot, attract and play sequences exist, the flow runs the standby sequence again
// after any other end (a test-switch press, a coin) and stops on quit.
void SeqFlowMain() {
    if (clApplication::getInstance() == nullptr) {
        new clApplication();
    }
    clMenuInput::create();
    // Until the attract flow switches menu input on and off per screen, it stays on.
    clMenuInput::getInstance()->setEnable(true);
    struct stOwned {
        ~stOwned() {
            clMenuInput::destroyInstance();
            clApplication::destroyInstance();
        }
    } const owned;
    LoadResidentFiles(*clApplication::getInstance());
    while (SeqStandby() != SEQ_ID_QUIT) {
    }
}
