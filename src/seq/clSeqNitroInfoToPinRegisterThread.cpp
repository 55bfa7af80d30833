/*
 * Runs one screen as a fiber: the nitro animation with its sound cues first, then the PIN offer,
 * then, if clGame::m_pin_yn holds yes, the registration. The two children are created in the
 * constructor and suspended at once, and Run passes this screen's Yield as the per-frame step for
 * each. Cue frames come from a CSV sheet and are compared with the playing animation's frame;
 * m_last_cue carries over between calls and is reset between the two animations. Results pass from
 * the children to Run through clGame, not through return values.
 */
#include "seq/clSeqNitroInfoToPinRegisterThread.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clFader.h"
#include "game/clGame.h"
#include "seq/clSeqPinInformationThread.h"
#include "seq/clSeqPinRegisterThread.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clLampPack.h"

#include <algorithm>
#include <array>

namespace {

constexpr char const* TABLE_PATH = "data/csv/adjust_2d/menu_param.csv";
constexpr int EXTRA_IMAGES[2] = {203, 557};
constexpr float FADE_SECONDS = 0.25f;
constexpr int BGM_NITRO = 10;
constexpr int BGM_REGISTER = 11;
// Has to equal pin_yn[0] of clSeqPinInformationThread, which writes the answer that Run compares
// with this.
constexpr int YES = 1;

enum : int {
    SE_NITRO_GRAPHIC = 19,
    VOICE_GOT_NITRO = 179,
    VOICE_PIN_OFFER = 181,
};

// The 11 cue frames from the row "GetNitro" of the sheet's "menu_param" section, starting at the
// column "se01"; all 0 (no cue sounds) when the sheet, the row or the column is missing.
std::array<int, clSeqNitroInfoToPinRegisterThread::CUE_COUNT> ReadCueFrames() {
    // Zero is a silent cue: PlayCues wants a frame above m_last_cue, which starts at 0, so each
    // early return below leaves the screen running without cue sounds.
    std::array<int, clSeqNitroInfoToPinRegisterThread::CUE_COUNT> cues{};
    clCSVObject local;
    clCSVObject const* table = &local;
    // With a manager the table is its object and may be null; the local object is filled only
    // without one, and has to outlive the reads through table.
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(TABLE_PATH);
    } else {
        local.load(TABLE_PATH);
    }
    if (table == nullptr || !table->isOpen()) return cues;
    // Here getColumnNo yields a line and getRowNo a column, whatever their names say: the results
    // go into getCellInt column first, line second.
    int const open = table->getColumnNo("<<menu_param>>");
    if (open < 0) return cues;
    int const close = table->getColumnNo("<<end_menu_param>>", 0, static_cast<unsigned>(open));
    unsigned const rows = close >= open ? static_cast<unsigned>(close - open + 1) : 0u;  // 0: to the end
    int const line = table->getColumnNo("GetNitro", 0, static_cast<unsigned>(open), 0, rows);
    int const column = table->getRowNo("se01", 0, static_cast<unsigned>(open), 0, rows);
    if (line < 0 || column < 0) return cues;
    for (int i = 0; i < clSeqNitroInfoToPinRegisterThread::CUE_COUNT; ++i) {
        cues[static_cast<std::size_t>(i)] =
            table->getCellInt(static_cast<unsigned>(column + i), static_cast<unsigned>(line));
    }
    return cues;
}

// The own entry's car, 1-8 (an own cabinet number outside the entries counts as entry 0).
int OwnCar() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) return 1;
    int const own = game->m_own_pcb >= 0 && game->m_own_pcb < clGame::ENTRY_COUNT ? game->m_own_pcb : 0;
    return std::clamp(clGame::GetStGamePlayerCarId(&game->m_entry[static_cast<std::size_t>(own)]), 1, 8);
}

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

// Takes the pointer by reference to clear it, so the destructor can call this again for a
// registration that Run has already dropped.
void DropChild(clFiber*& child) {
    if (child != nullptr) {
        child->Kill();
        child = nullptr;
    }
}

}  // namespace

// ---- the two animations ----

clSeqNitroInfoToPinRegisterThread::clGetNitroBG::clGetNitroBG(int const car) {
    m_anime->setAnime(ANIME, ANM_HOLD, 0, NITRO_FRAMES, 1);
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // Car ids start at 1 and table columns at 0: car 5 reads column 4, so pictures 423, 827, 424
    // and 828 become 757, 1169, 758 and 1170.
    int const column = std::clamp(car, 1, 8) - 1;
    for (int i = 0; i < 4; ++i) {
        int const replacement = img_rep_chg_id[i][column];
        m_loaded[static_cast<std::size_t>(i)] = replacement;
        m_anime->setImageReplace(img_rep_base_id[i], replacement);
    }
    m_loaded[4] = EXTRA_IMAGES[0];
    m_loaded[5] = EXTRA_IMAGES[1];
    if (images != nullptr) {
        for (int const id : m_loaded) images->load(id);
    }
    m_anime->loadSprite();
}

clSeqNitroInfoToPinRegisterThread::clGetNitroBG::~clGetNitroBG() {
    m_anime->freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : m_loaded) images->free(id, false);
    }
}

void clSeqNitroInfoToPinRegisterThread::clGetNitroBG::Decide() { m_anime->setAnime(ANM_HIDE, 0, 0, 1); }
void clSeqNitroInfoToPinRegisterThread::clGetNitroBG::Update() { m_anime->update(); }
void clSeqNitroInfoToPinRegisterThread::clGetNitroBG::Draw() { m_anime->draw(); }

clSeqNitroInfoToPinRegisterThread::clNitroExplosionBG::clNitroExplosionBG() {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clSeqNitroInfoToPinRegisterThread::clNitroExplosionBG::~clNitroExplosionBG() { m_anime->freeSprite(); }

void clSeqNitroInfoToPinRegisterThread::clNitroExplosionBG::Decide() { m_anime->setAnime(ANM_HOLD, 0, 0, 1); }
void clSeqNitroInfoToPinRegisterThread::clNitroExplosionBG::Update() { m_anime->update(); }
void clSeqNitroInfoToPinRegisterThread::clNitroExplosionBG::Draw() { m_anime->draw(); }

// ---- the screen ----

struct clSeqNitroInfoToPinRegisterThread::stPimpl {
    explicit stPimpl(int car) : m_nitro(car) {}
    clGetNitroBG m_nitro;
    clNitroExplosionBG m_explosion;
    std::unique_ptr<clLampPack> m_lamp = std::make_unique<clLampPack>();
    int m_last_cue = 0;  // frame of the last cue sounded
    std::array<int, CUE_COUNT> m_cues{};
    clFiber* m_pin_information = nullptr;
    clFiber* m_pin_register = nullptr;
    bool m_music_readied = false;
};

clFiber* CreateNitroInfoToPinRegister() {
    return CreateScreen<clSeqNitroInfoToPinRegisterThread>(clSeqNitroInfoToPinRegisterThread::NAME);
}

int SeqNitroInfoToPinRegister() {
    return RunScreen<clSeqNitroInfoToPinRegisterThread>(clSeqNitroInfoToPinRegisterThread::NAME);
}

clSeqNitroInfoToPinRegisterThread::clSeqNitroInfoToPinRegisterThread() : m_pimpl(std::make_unique<stPimpl>(OwnCar())) {
    stPimpl& p = *m_pimpl;
    // Without a free slot a child is left out and the screen goes on without it.
    p.m_pin_information = CreateSeqPinInformation();
    p.m_pin_register = CreateSeqPinRegister();
    for (clFiber* const child : {p.m_pin_information, p.m_pin_register}) {
        if (child != nullptr) child->Suspend();
    }
    p.m_cues = ReadCueFrames();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
}

// Children go first, while the animations and the lamp in stPimpl still exist. The fade then jumps
// to 1 in no time, the value the opening fade ends on, which undoes the 0 left by Run's closing
// fade.
clSeqNitroInfoToPinRegisterThread::~clSeqNitroInfoToPinRegisterThread() {
    stPimpl& p = *m_pimpl;
    DropChild(p.m_pin_information);
    DropChild(p.m_pin_register);
    if (clFader* const fader = Fader()) fader->setFade(0.0f, 1.0f, 0.0f, true);
}

std::array<int, clSeqNitroInfoToPinRegisterThread::CUE_COUNT> const& clSeqNitroInfoToPinRegisterThread::GetCueFrames()
    const {
    return m_pimpl->m_cues;
}

clSeqNitroInfoToPinRegisterThread::clGetNitroBG const& clSeqNitroInfoToPinRegisterThread::GetNitro() const {
    return m_pimpl->m_nitro;
}

// The qualified clFiber::Yield is required: a bare Yield() here would call this method again
// without end.
void clSeqNitroInfoToPinRegisterThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_nitro.Update();
    p.m_explosion.Update();
    p.m_lamp->Update();
    nsScreenSteps::PublishJoinState(JOIN_STATE);
    clFiber::Yield();
}

void clSeqNitroInfoToPinRegisterThread::Draw() {
    stPimpl& p = *m_pimpl;
    // Readies the music once, on the first Draw; Run yields one frame before SNDStreamGo so that
    // this can happen first.
    if (!p.m_music_readied) {
        nsAudio::SNDStreamReady(BGM_NITRO, nsAudio::SND_READY_WAIT_GO);
        p.m_music_readied = true;
    }
    p.m_nitro.Draw();
    p.m_explosion.Draw();
}

// Cues first..end-1 sound once each, in rising frame order only: one whose frame is not above the
// last cue sounded never does. `reached`: a cue sounds at its frame, else only past it.
void clSeqNitroInfoToPinRegisterThread::PlayCues(int const first, int const end, int const frame, bool const reached) {
    stPimpl& p = *m_pimpl;
    for (int i = first; i < end; ++i) {
        int const cue = p.m_cues[static_cast<std::size_t>(i)];
        bool const due = reached ? frame >= cue : frame > cue;
        // Two cues on the same frame sound once, since the second is not above m_last_cue. With
        // cue frames 10, 10 and 25, a call at frame 30 sounds the first and the third together.
        if (due && cue > p.m_last_cue) {
            p.m_last_cue = cue;
            nsScreenSteps::Play(se_arr[i]);
        }
    }
}

void clSeqNitroInfoToPinRegisterThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame* const game = clGame::getInstance();
    clInputDevice const* const input = clInputDevice::getInstance();
    clFader* const fader = Fader();
    auto const step = [this] { Yield(); };

    if (fader != nullptr) fader->setFade(0.0f, 1.0f, FADE_SECONDS, true);
    Yield();
    nsAudio::SNDStreamGo(0);
    nsScreenSteps::Play(SE_NITRO_GRAPHIC);

    // A player who continued in this credit, or plays with a PIN, has seen it before.
    bool const skippable = game != nullptr && (game->m_continue || game->m_use_pin);
    clSpriteAnime& nitro = *p.m_nitro.getAnime();
    while (!nitro.isBound()) {
        if (skippable && input != nullptr &&
            input->getTrigger(clInputDevice::BUTTON_VIEW_CHANGE, clInputDevice::DEVICE_ALL)) {
            // Moves to frame 480, just past the 480 frames being played; the break also skips
            // PlayCues, so the cues still outstanding stay silent.
            nitro.setAnime(ANM_ONCE, NITRO_FRAMES, 1, 1);
            break;
        }
        PlayCues(0, NITRO_CUES, nitro.getFrame(), false);
        Yield();
    }
    // A voice may outlast the animation or a skip, so each cue sound is stopped before the offer's
    // voice starts.
    for (int const id : se_arr) nsScreenSteps::Stop(id);
    nsScreenSteps::Play(VOICE_PIN_OFFER);

    RunChildScreen(p.m_pin_information, step);
    nsScreenSteps::Stop(VOICE_PIN_OFFER);
    // The explosion counts its frames from its own start; a value kept from the nitro animation,
    // say 470, would silence a cue at frame 12.
    p.m_last_cue = 0;

    if (game != nullptr && game->m_pin_yn == YES) {
        p.m_lamp->m_pin_key_on = true;
        nsAudio::SNDStreamReady(BGM_REGISTER, nsAudio::SND_READY_WAIT_GO);
        Yield();
        nsAudio::SNDStreamGo(0);
        RunChildScreen(p.m_pin_register, step);
        if (game->m_pin_registered) {
            nsScreenSteps::Play(SE_NITRO_GRAPHIC);
            nsScreenSteps::Play(VOICE_GOT_NITRO);
            p.m_explosion.Decide();
            p.m_nitro.Decide();
            clSpriteAnime const& explosion = *p.m_explosion.getAnime();
            while (!explosion.isBound()) {
                // Cues 9 and 10 only, with reached set: a cue at frame 12 sounds on frame 12,
                // where the nitro loop would wait for 13.
                PlayCues(NITRO_CUES, CUE_COUNT, explosion.getFrame(), true);
                Yield();
            }
        }
    } else {
        // The registration never runs: killed while still suspended.
        DropChild(p.m_pin_register);
    }

    p.m_lamp->m_pin_key_on = false;
    if (fader != nullptr) {
        fader->setFade(1.0f, 0.0f, FADE_SECONDS, true);
        // The fade runs downward from 1 to 0, so being above the target means it is not finished.
        while (fader->getFade() > fader->getTarget()) {
            Yield();
        }
    }
    if (clApplication* const application = clApplication::getInstance()) {
        application->SetNextSeqId(SEQ_ID_NONE);
    }
}
