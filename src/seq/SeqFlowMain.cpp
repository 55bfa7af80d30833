#include "seq/SeqFlowMain.h"

#include "common/clConfig.h"
#include "game/clPreload.h"
#include "game/clGame.h"
#include "seq/clFreeRunOption.h"
#include "seq/clSeqFreeRunWheelCheck.h"
#include "seq/clSeqRaceRunSingleThread.h"
#include "seq/clSeqStandby.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clSignalService.h"
#include "system/clSystemQ7.h"
#include "seq/util/clTestCarDisp.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clMenuInput.h"

#include <string>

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

// What the free run's selection screen leaves in the play when it closes: Single on the course,
// the own entry's car with parts 1 and its gearbox, the third-person view, race music, the PIN
// flag as the nitro choice, and whether the race has opponents.
void PutFreeRunIntoPlay(clFreeRunOption const& option) {
    clGame& game = *clGame::getInstance();
    game.ClearAll(enGameMode_Single, option.m_course);
    game.ClearEntryCar(true);
    stGamePlayer* const own = &game.m_entry[static_cast<std::size_t>(game.OwnEntry())];
    clGame::SetStGamePlayerCarId(own, option.m_car);
    stCarParts parts;
    parts.m_color = static_cast<enCarPartsBodyColorId>(1);
    parts.m_vinyl = static_cast<enCarPartsVinylId>(1);
    parts.m_aero = static_cast<enCarPartsAeroId>(1);
    parts.m_fin = static_cast<enCarPartsFinId>(1);
    parts.m_wing = static_cast<enCarPartsWingId>(1);
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(1);
    parts.m_wheel = static_cast<enCarPartsWheelId>(1);
    clGame::SetStGamePlayerParts(own, parts);
    clGame::SetStGamePlayerTransmission(own, option.m_manual ? 2 : 1);
    game.m_run_view = 2;
    game.m_race_bgm = true;
    game.m_use_pin = option.m_nitro;
    game.m_no_opponent = option.m_player_only;
}

bool QuitAsked(emSeqId id) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return id == SEQ_ID_QUIT || (input != nullptr && input->isExit());
}

// Free-run single races one after another until the player quits, the wheel powered during each.
void FreeRun(clFreeRunOption const& option) {
    PutFreeRunIntoPlay(option);
    if (QuitAsked(SeqFreeRunWheelCheck())) return;
    for (;;) {
        bool const wheel = clSystemQ7::sm_jamma_flag && clKickback::getInstance() != nullptr;
        if (wheel) clKickback::getInstance()->onPower();
        emSeqId const id = SeqRaceRunSingle();
        if (wheel) clKickback::getInstance()->waitOffPower();
        if (QuitAsked(id)) return;
        PutFreeRunIntoPlay(option);
    }
}

}  // namespace

// Until the boot, attract and play sequences exist, the flow runs the standby sequence again
// after any other end (a test-switch press, a coin) and stops on quit; with GAME_FREE_RUN set it
// drives free-run races instead.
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
    clFreeRunOption option;
    std::string error;
    if (clFreeRunOption::FromEnvironment(&option, &error) == 1) {
        FreeRun(option);
        return;
    }
    while (SeqStandby() != SEQ_ID_QUIT) {
    }
}
