/*
 * Runs the car select menu as a fiber: first a car, then body colour and gearbox, each stage
 * against its own countdown. Run takes the stages in order and hands over each frame through
 * Yield, which steps the widgets, while Draw paints them from the same state in stPimpl. Car and
 * colour go into the player's own race entry as the cursor moves, the gearbox when the second
 * stage ends. Car ids, menu positions and colour ids are separate numberings, converted through
 * the nsCarSelectMenu tables.
 */
#include "seq/clSeqCarSelectThread.h"

#include "audio/SNDInterface.h"
#include "common/clCSVObjectManager.h"
#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clNet.h"
#include "seq/system/SeqCountdown.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqMenuInput.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqParamSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/car_select/clCarIconManager.h"
#include "seq/util/menu/car_select/clCarLogo.h"
#include "seq/util/menu/car_select/clCarSelectTables.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clTimeCount.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <algorithm>
#include <array>

using namespace nsCarSelectMenu;

namespace {

constexpr int ANIME_PALETTE = 38;   // sel_car.anm
constexpr int ANIME_SWATCH = 41;    // sel_car_col_part_sel.anm
constexpr int ANIME_GEARBOX = 94;   // sel_new_mission_sel.anm
constexpr int IMAGE_DOT_FIRST = 75;  // the palette's placeholders of the eight swatches
constexpr int IMAGE_SWATCH_S = 1338;
constexpr int IMAGE_SWATCH_L = 1306;
constexpr int IMAGE_CURSOR_LEFT = 402;
constexpr int IMAGE_CURSOR_RIGHT = 403;
constexpr int IMAGE_EMPTY = 1;
constexpr int LOGO_PLACEHOLDER = 896;

// Starting values of the two countdowns, one for the car stage and one for colour and gearbox;
// neither is a number of cars or colours.
constexpr int CAR_COUNT = 19;
constexpr int COLOR_COUNT = 11;
constexpr int PIN_INPUT_WAIT = 59;  // frames before a PIN player's input opens
// Draw lowers the delay before testing it, so 50 hides the menu widgets for 49 draws and the 50th
// may show them.
constexpr int PIN_DRAW_DELAY = 50;
constexpr int AT = 1;
constexpr int MT = 2;
constexpr int loop_frame[3] = {0, 20, 100};  // by gearbox
constexpr int GUIDE_LEFT = 200;
constexpr int GUIDE_RIGHT = 220;
constexpr float Z_CURRENT = -0.008f;
constexpr float Z_OTHER = -0.007f;

// One-shots.
constexpr int SE_MOVE = 2;
constexpr int SE_DECIDE = 3;
constexpr int SE_END = 22;
constexpr int VOICE_CAR = 120;
constexpr int VOICE_CAR_2 = 121;
constexpr int VOICE_COLOR = 131;
constexpr int VOICE_DECIDED = 197;

nsAudio::emOneshotType Shot(int id) { return static_cast<nsAudio::emOneshotType>(id); }
void Play(int id) { SeqPlayOneshot(id); }

clGame& Game() { return *clGame::getInstance(); }

// A stored car outside 1-8 (records allow up to 12) would index past the tables: it counts as car 3.
int SaneCar(int car) { return car >= 1 && car <= POSITION_COUNT ? car : CarId[FIRST_POSITION]; }
int SaneColor(int color) { return color >= 1 && color <= POSITION_COUNT ? color : CarColorId[0]; }
int ClampPosition(int p) { return std::clamp(p, 0, POSITION_COUNT - 1); }

bool StoredPinPlayer() {
    clGhostManager const* const store = clGhostManager::getInstance();
    return store != nullptr && store->has(SeqOwnPin(Game()));
}

clFader* Fader() {
    clGraphics const* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}
// A missing fader counts as finished here and in FaderClear, so loops that wait on a fade do not
// hang without one.
bool FaderAtRest() {
    clFader const* const fader = Fader();
    return fader == nullptr || fader->getFade() == fader->getTarget();
}
bool FaderClear() {
    clFader const* const fader = Fader();
    return fader == nullptr || fader->getFade() >= 1.0f;
}
void PublishJoinState() {
    if (clNet* const net = clNet::getInstance()) net->setJoinState(Game().m_scene);
}
// Only stores the state in the game; the net learns of it from PublishJoinState, which Yield calls
// once a frame.
void SetJoinState(int state) {
    Game().m_scene = state;
}

}  // namespace

int GetCarSelectCarId(int i) { return i >= 0 && i < POSITION_COUNT ? CarId[i] : 0; }
int GetCarColorId(int i) { return i >= 0 && i < POSITION_COUNT ? CarColorId[i] : 0; }

// State shared by the stages. m_car_id is a car id (1-8) and m_cursor a menu position, so car 4
// goes with cursor 2; m_color_id is m_color_position + 1. Once Run has set the cursor, change such
// a pair together, because Draw marks the swatch by id while the input loop moves by position.
struct clSeqCarSelectThread::stPimpl {
    int m_voice_wait = 0;  // frames before the car choice's voice
    int m_car_id = CarId[FIRST_POSITION];
    int m_color_id = 1;
    int m_cursor = FIRST_POSITION;  // menu position
    int m_color_position = 0;       // swatch position
    clCarIconManager m_car_list;
    std::unique_ptr<clLampPack> m_lamp = std::make_unique<clLampPack>();
    stGhostPinPlayerData m_pin_data;
    int m_transmission = AT;
    clSpriteAnime m_palette;
    std::array<clSpriteAnime, POSITION_COUNT> m_swatch;
    clSpriteAnime m_gearbox;
    std::vector<int> m_images;  // image ids this screen asked for
};

clSeqCarSelectThread::clSeqCarSelectThread()
    : m_pimpl(std::make_unique<stPimpl>()),
      m_guide(std::make_unique<clOperationManual>()),
      m_logo(std::make_unique<clCarLogo>()),
      m_count(std::make_unique<clTimeCount>(CAR_COUNT, true)) {
    stPimpl& p = *m_pimpl;
    clGame& game = Game();
    m_guide->Start();
    // A stored, kept or entered player keeps the car and colour already in the own entry.
    // Otherwise car 3 and colour 1 are written at once, so that the entry agrees with the menu
    // even if the wheel is never moved.
    if (StoredPinPlayer() || game.m_car_kept || game.m_pin_entered) {
        stGamePlayer const& own = SeqOwnEntryForRead(game);
        p.m_car_id = SaneCar(clGame::GetStGamePlayerCarId(&own));
        p.m_color_id = SaneColor(clGame::GetStGamePlayerColor(&own));
    } else {
        p.m_car_id = CarId[FIRST_POSITION];
        p.m_color_id = 1;
        WriteCar(p.m_car_id);
        WriteColor(p.m_color_id);
    }
    p.m_voice_wait = static_cast<int>(SeqParamFloat("Select", "car_voice_wait_frame", 0.0f));
    m_draw_delay = 0;
    p.m_transmission = AT;
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
    p.m_lamp->m_view_on = false;
    p.m_lamp->m_pin_key_on = !game.m_use_pin && !game.m_pin_entered;
    SetJoinState(9);
    PublishJoinState();
    if (StoredPinPlayer()) {
        std::array<char, 12> pin{};
        std::copy_n(SeqOwnPin(game), pin.size(), pin.begin());
        game.SetPinPlayerData(pin.data());
    }

    p.m_palette.setAnime(ANIME_PALETTE, ANM_HIDE, 0, 0, 1);
    p.m_gearbox.setAnime(ANIME_GEARBOX, ANM_HIDE, 0, 0, 1);
    p.m_palette.loadSprite();
    p.m_gearbox.loadSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // Together 2 + 8 * 8 * 2 = 130 ids: two placeholders, then eight pictures from each of the
        // two tables per car. Car 1's first pictures are 1338 and 1306 again, so those two are
        // loaded twice; the destructor walks the same list, so the frees match.
        p.m_images = {IMAGE_SWATCH_S, IMAGE_SWATCH_L};
        for (int car = 0; car < POSITION_COUNT; ++car) {
            for (int k = 0; k < POSITION_COUNT; ++k) {
                p.m_images.push_back(color_table_s[car] + k);
                p.m_images.push_back(color_table_l[car] + k);
            }
        }
        for (int const id : p.m_images) images->load(id);
    }
    for (int k = 0; k < POSITION_COUNT; ++k) {
        clSpriteAnime& swatch = p.m_swatch[static_cast<std::size_t>(k)];
        // Images 75 to 82 of the palette become the eight swatches. It gets their addresses, which
        // stay fixed because the array lives in the same stPimpl as the palette.
        p.m_palette.setImageReplace(IMAGE_DOT_FIRST + k, &swatch);
        swatch.setAnime(ANIME_SWATCH, ANM_HIDE, 0, 60, 1);
        swatch.loadSprite();
    }
}

// Sprites and images are freed while their owners still exist; m_pimpl goes last because p refers
// into it.
clSeqCarSelectThread::~clSeqCarSelectThread() {
    stPimpl& p = *m_pimpl;
    p.m_lamp.reset();
    p.m_gearbox.freeSprite();
    p.m_palette.freeSprite();
    for (clSpriteAnime& swatch : p.m_swatch) swatch.freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : p.m_images) images->free(id, true);
    }
    m_count.reset();
    m_logo.reset();
    m_guide.reset();
    m_pimpl.reset();
}

int clSeqCarSelectThread::GetCursor() const { return m_pimpl->m_cursor; }
int clSeqCarSelectThread::GetCarId() const { return m_pimpl->m_car_id; }
int clSeqCarSelectThread::GetCount() const { return m_count->getCount(); }
int clSeqCarSelectThread::GetColorPosition() const { return m_pimpl->m_color_position; }
int clSeqCarSelectThread::GetTransmission() const { return m_pimpl->m_transmission; }
clSpriteAnime* clSeqCarSelectThread::GetPalette() const { return &m_pimpl->m_palette; }
clLampPack const* clSeqCarSelectThread::GetLamp() const { return m_pimpl->m_lamp.get(); }

bool clSeqCarSelectThread::PinPlayerOrEntered() const {
    return Game().m_use_pin || Game().m_pin_entered;
}

void clSeqCarSelectThread::WriteCar(int carId) {
    if (stGamePlayer* const own = SeqOwnEntryForWrite(Game())) clGame::SetStGamePlayerCarId(own, carId);
}
void clSeqCarSelectThread::WriteColor(int colorId) {
    if (stGamePlayer* const own = SeqOwnEntryForWrite(Game())) {
        clGame::SetStGamePlayerColor(own, static_cast<enCarPartsBodyColorId>(colorId));
    }
}
void clSeqCarSelectThread::WriteTransmission(int gearbox) {
    if (stGamePlayer* const own = SeqOwnEntryForWrite(Game())) clGame::SetStGamePlayerTransmission(own, gearbox);
}

// Waits in the stages must go through here: a loop calling clFiber::Yield directly would not step
// the animations it waits for. While the PIN overlay is open the car list, logo, guide and
// countdown widget stand still, but the palette, swatches, gearbox and lamp go on.
void clSeqCarSelectThread::Yield() {
    stPimpl& p = *m_pimpl;
    if (!Game().m_pin_overlay) {
        if (!m_color_only) p.m_car_list.Update();
        m_logo->Update();
        m_guide->Update();
        m_count->Update();
    }
    p.m_palette.update();
    p.m_gearbox.update();
    for (clSpriteAnime& swatch : p.m_swatch) swatch.update();
    p.m_lamp->Update();
    PublishJoinState();
    // The qualified name is needed: plain Yield() would call this method again without end.
    clFiber::Yield();
}

void clSeqCarSelectThread::Draw() {
    stPimpl& p = *m_pimpl;
    m_draw_delay -= 1;
    if (m_draw_delay <= 0 && !Game().m_pin_overlay) {
        if (!m_color_only) p.m_car_list.Draw();
        m_logo->Draw();
        m_guide->Draw();
        m_count->Draw();
    }
    // The palette places the swatches (and gives them its depth); each then draws at its own.
    p.m_palette.draw();
    p.m_gearbox.draw();
    for (int k = 0; k < POSITION_COUNT; ++k) {
        clSpriteAnime& swatch = p.m_swatch[static_cast<std::size_t>(k)];
        // Compared by colour id, not by m_color_position: colour 4 puts swatch 3 at -0.008 and the
        // other seven at -0.007.
        swatch.setZ(CarColorId[k] == p.m_color_id ? Z_CURRENT : Z_OTHER);
        swatch.draw();
    }
}

// Takes car and colour from the ghost record found by PIN, but the gearbox from the own entry.
// Without a store the record keeps its Init values, which SaneCar and SaneColor bring into range.
void clSeqCarSelectThread::SetPinInit() {
    stPimpl& p = *m_pimpl;
    clGhostManager const* const store = clGhostManager::getInstance();
    p.m_pin_data.Init();
    if (store != nullptr) store->searchByPin(SeqOwnPin(Game()), p.m_pin_data);
    p.m_car_id = SaneCar(p.m_pin_data.m_history.m_car.get());
    // The low four bits of m_dress hold the colour: 0x25 gives 5, while 0 or 9-15 fall back to 1.
    // The car id must be made valid first, as it picks the m_custom entry.
    p.m_color_id = SaneColor(static_cast<int>(p.m_pin_data.m_custom[static_cast<std::size_t>(p.m_car_id - 1)].m_dress & 0xFu));
    p.m_transmission = clGame::GetStGamePlayerTransmission(&SeqOwnEntryForRead(Game()));
    m_seconds = 19.0f;
}

// Takes positions, not ids, and clamps them: (2, 1) selects car 4 in colour 2. State and own entry
// are changed together.
void clSeqCarSelectThread::InitGameSet(int menuPosition, int swatchPosition) {
    stPimpl& p = *m_pimpl;
    p.m_car_id = CarId[ClampPosition(menuPosition)];
    p.m_color_id = CarColorId[ClampPosition(swatchPosition)];
    WriteCar(p.m_car_id);
    WriteColor(p.m_color_id);
}

// Brings in the car list for a PIN player by moving it to a neighbour of the stored car and then
// to the car itself. For car 3 at position 3 the neighbour is position 2, so car 4 in colour 2
// stands in the own entry for one frame before car 3 returns.
void clSeqCarSelectThread::SetAnimetion() {
    stPimpl& p = *m_pimpl;
    while (!p.m_car_list.CheckAnimeEnd()) Yield();
    p.m_car_list.SetFirstLoop();
    stGhostPinPlayerData record;
    if (clGhostManager const* const store = clGhostManager::getInstance()) store->searchByPin(SeqOwnPin(Game()), record);
    for (int pos = 0; pos < POSITION_COUNT; ++pos) {
        // Progress is stored by car id and icons go by menu position, hence the CarId lookup.
        if (record.m_custom[static_cast<std::size_t>(CarId[pos] - 1)].m_progress.get() != 0) {
            p.m_car_list.ReplaceTuneIcon(pos);
        }
    }
    int const pos = Car_Tbl[SaneCar(p.m_car_id) - 1];
    int const neighbour = pos > 0 ? pos - 1 : pos + 1;
    // Saved because InitGameSet below overwrites m_color_id with the neighbour's colour.
    int const color = p.m_color_id;
    p.m_car_list.Change(neighbour);
    if (neighbour != 0) {
        InitGameSet(neighbour, 1);
        p.m_car_list.Change(neighbour);
    }
    Yield();
    InitGameSet(pos, color - 1);
    p.m_car_list.Change(pos);
    for (int i = 0; i < 20; ++i) Yield();
    if (p.m_color_id > 1) {
        for (int i = 0; i < 15; ++i) Yield();
    }
}

void clSeqCarSelectThread::ChangeColor(int oldPosition, int newPosition) {
    stPimpl& p = *m_pimpl;
    m_guide->Change(newPosition < oldPosition ? GUIDE_LEFT : GUIDE_RIGHT);
    Play(SE_MOVE);
    p.m_color_id = CarColorId[newPosition];
    WriteColor(p.m_color_id);
    // The lower of the two positions picks the palette segment, so one gap is crossed both ways: 2
    // to 3 starts at 2 * 20 + 53 = 93, and 3 to 2 uses 2 * 20 + 52 = 92 with ANM_BACK.
    if (newPosition > oldPosition) {
        p.m_palette.setAnime(ANM_HOLD, oldPosition * 20 + 53, 15, 1);
    } else {
        p.m_palette.setAnime(ANM_HOLD | ANM_BACK, newPosition * 20 + 52, 10, 1);
    }
    p.m_swatch[static_cast<std::size_t>(oldPosition)].setAnime(ANM_HOLD, 195, 15, 1);
    clSpriteAnime& swatch = p.m_swatch[static_cast<std::size_t>(newPosition)];
    swatch.setAnime(ANM_HOLD, 60, 15, 1);
    // The first and last swatch have no neighbour on one side, so the cursor picture there is
    // swapped for an empty one.
    if (newPosition == 0) swatch.setImageReplace(IMAGE_CURSOR_LEFT, IMAGE_EMPTY);
    if (newPosition == POSITION_COUNT - 1) swatch.setImageReplace(IMAGE_CURSOR_RIGHT, IMAGE_EMPTY);
}

void clSeqCarSelectThread::ChangeTransmission(int gearbox) {
    stPimpl& p = *m_pimpl;
    if (gearbox == AT) {
        p.m_gearbox.setAnime(ANM_HOLD, 160, 21, 1);
    } else {
        p.m_gearbox.setAnime(ANM_HOLD, 80, 20, 1);
    }
    p.m_transmission = gearbox;
}

void clSeqCarSelectThread::DecideColor() {
    stPimpl& p = *m_pimpl;
    for (int k = 0; k < POSITION_COUNT; ++k) {
        clSpriteAnime& swatch = p.m_swatch[static_cast<std::size_t>(k)];
        if (k == p.m_color_position) {
            // At 40 frames this outlasts the 10 of the other swatches and the 30 of the gearbox,
            // so ChooseColorAndTransmission can wait for this one alone.
            swatch.setAnime(ANM_HOLD, 235, 40, 1);
        } else {
            swatch.setAnime(ANM_HOLD, 215, 10, 1);
        }
    }
    WriteColor(p.m_color_id);
}

void clSeqCarSelectThread::DecideTransmission() {
    stPimpl& p = *m_pimpl;
    p.m_gearbox.setAnime(ANM_HOLD, p.m_transmission == AT ? 180 : 210, 30, 1);
    WriteTransmission(p.m_transmission);
}

// The car is written on each move, so deciding writes nothing more and the last car written
// stands. The method then stays until the guide's animation and the car's name voice have ended,
// which keeps the next stage from talking over it.
void clSeqCarSelectThread::ChooseCar(stSeqScreenLog const& log) {
    stPimpl& p = *m_pimpl;
    clGame& game = Game();
    while (!FaderClear()) Yield();
    m_guide->SetAnime(ANM_LOOP, 80, 120);
    m_count->AppearFirst();
    int count = CAR_COUNT;
    bool voicePlayed = false;
    float voiceTimer = 0.0f;  // frames
    float const framePer = clAppSystem::CurrentFramePer();
    int previous = p.m_cursor;
    bool takesInput = false;
    for (;;) {
        if (!voicePlayed) {
            // A PIN player hears the prompt on the first pass. For a guest framePer stands on both
            // sides of the comparison, so the wait is counted in passes: a setting of 30 plays it
            // around the 31st, and 0 on the first.
            if (PinPlayerOrEntered()) {
                Play(VOICE_CAR);
                voicePlayed = true;
            } else {
                voiceTimer += framePer;
                if (voiceTimer > static_cast<float>(p.m_voice_wait) * framePer) {
                    Play(VOICE_CAR);
                    voicePlayed = true;
                }
            }
        }
        StepSeqCountdown(m_seconds, count, *m_count);
        bool decided = false;
        // The expired countdown is tested inside this condition too, so neither the pedal nor the
        // timeout decides while the guide refuses input or a fade is running.
        if (m_guide->CheckInput() && FaderAtRest()) {
            if (!takesInput) {
                log.TakesInput();
                takesInput = true;
            }
            int const step = SeqCursorStep();
            // Deciding comes before moving: on a frame with both pedal and wheel the step is
            // dropped.
            if (count < 0 || SeqAccelPressed()) {
                decided = true;
            } else if (p.m_cursor < POSITION_COUNT - 1 && step == 1) {
                p.m_cursor += 1;
                m_guide->Change(GUIDE_RIGHT);
                game.m_car_hold = false;
            } else if (p.m_cursor > 0 && step == -1) {
                p.m_cursor -= 1;
                m_guide->Change(GUIDE_LEFT);
                game.m_car_hold = false;
            }
        }
        if (decided) break;
        if (p.m_cursor != previous) {
            previous = p.m_cursor;
            Play(SE_MOVE);
            m_logo->Change(p.m_cursor);
            p.m_car_list.Change(p.m_cursor);
            p.m_car_id = CarId[p.m_cursor];
            WriteCar(p.m_car_id);
            stGhostPinPlayerData found;
            clGhostManager const* const store = clGhostManager::getInstance();
            // With a record the colour is read back from the own entry after SetPpdSelectCar, so
            // these calls must keep their order; without one a new car starts at colour 1. Colour
            // 5 gives swatch position 4.
            if (store != nullptr && store->searchByPin(SeqOwnPin(game), found)) {
                game.SetPpdSelectCar(p.m_car_id);
                p.m_color_id = SaneColor(clGame::GetStGamePlayerColor(&SeqOwnEntryForRead(game)));
                p.m_color_position = p.m_color_id - 1;
            } else {
                p.m_color_id = 1;
                WriteColor(p.m_color_id);
                p.m_color_position = 0;
            }
        }
        Yield();
    }
    nsAudio::SNDStreamGo(0);
    Play(SE_DECIDE);
    p.m_car_list.Decide();
    m_count->Decide();
    m_guide->SetAnime(ANM_HOLD, 240, 20);
    p.m_cursor = ClampPosition(p.m_cursor);
    nsAudio::SNDOneshotStop(Shot(VOICE_CAR));
    nsAudio::SNDOneshotStop(Shot(VOICE_CAR_2));
    int const nameVoice = car_voice_id[p.m_cursor];
    Play(nameVoice);
    while (!m_guide->CheckAnimeEnd()) Yield();
    while (nsAudio::SNDOneshotIsPlaying(Shot(nameVoice))) Yield();
}

void clSeqCarSelectThread::ChooseColorAndTransmission() {
    stPimpl& p = *m_pimpl;
    clGame& game = Game();
    int const carRow = SaneCar(p.m_car_id) - 1;
    for (int k = 0; k < POSITION_COUNT; ++k) {
        clSpriteAnime& swatch = p.m_swatch[static_cast<std::size_t>(k)];
        // The tables go by car id - 1, not by menu position: car 4 uses row 3, so swatch 2 shows
        // 1346 + 2 = 1348 and 1314 + 2 = 1316.
        swatch.setImageReplace(IMAGE_SWATCH_S, color_table_s[carRow] + k);
        swatch.setImageReplace(IMAGE_SWATCH_L, color_table_l[carRow] + k);
    }
    game.m_car_choice_open = false;
    // The second countdown starts on a fresh second; time left over from the car stage would
    // shorten its first step.
    m_seconds = 0.0f;
    m_count->Change(COLOR_COUNT);
    m_guide->Start();
    m_count->Restart();
    Play(VOICE_COLOR);
    p.m_color_position = ClampPosition(p.m_color_position);
    p.m_palette.setAnime(ANM_HOLD, appera_frame[p.m_color_position], 30, 1);
    for (clSpriteAnime& swatch : p.m_swatch) swatch.setAnime(ANM_ONCE, 0, 60, 1);
    while (!p.m_palette.isBound()) Yield();
    clSpriteAnime* current = &p.m_swatch[static_cast<std::size_t>(p.m_color_position)];
    // The opening segments run into their loops: the swatch's 60 + 15 = 75 and the gearbox's 0 +
    // 20 = 20 are the frames where the loops below begin.
    current->setAnime(ANM_HOLD, 60, 15, 1);
    p.m_gearbox.setAnime(ANM_HOLD, 0, 20, 1);
    while (!current->isBound()) Yield();
    if (p.m_color_position == 0) current->setImageReplace(IMAGE_CURSOR_LEFT, IMAGE_EMPTY);
    if (p.m_color_position == POSITION_COUNT - 1) current->setImageReplace(IMAGE_CURSOR_RIGHT, IMAGE_EMPTY);
    current->setAnime(ANM_LOOP, 75, 120, 1);
    while (!p.m_gearbox.isBound()) Yield();
    p.m_gearbox.setAnime(ANM_LOOP, 20, 60, 1);
    m_guide->SetAnime(ANM_LOOP, 80, 120);
    m_count->AppearFirst();
    int count = COLOR_COUNT;
    int previousGearbox = p.m_transmission;
    int previousPosition = p.m_color_position;
    bool swatchBusy = false;
    bool gearboxBusy = false;
    for (;;) {
        // While a swatch is still moving neither pedal nor timeout ends the loop, and the wheel is
        // not read, so one colour change finishes before the next. The gearbox has no such lock
        // and can change in mid-animation.
        if (!swatchBusy && (SeqAccelPressed() || count < 0)) break;
        StepSeqCountdown(m_seconds, count, *m_count);
        if (!swatchBusy) p.m_color_position += SeqCursorStep();
        // The gearbox follows the button as it is now: held is MT, released AT. A gearbox loaded
        // from the entry therefore gives way on the first pass that reaches this line.
        int const wanted = SeqViewChangeHeld() ? MT : AT;
        p.m_color_position = ClampPosition(p.m_color_position);
        clSpriteAnime& atPosition = p.m_swatch[static_cast<std::size_t>(p.m_color_position)];
        // Tested before new changes are started, so isBound speaks of the animation that Yield has
        // been stepping.
        if (swatchBusy && atPosition.isBound()) {
            atPosition.setAnime(ANM_LOOP, 75, 120, 1);
            swatchBusy = false;
        }
        if (gearboxBusy && p.m_gearbox.isBound()) {
            p.m_gearbox.setAnime(ANM_LOOP, loop_frame[p.m_transmission], 60, 1);
            gearboxBusy = false;
        }
        if (p.m_color_position != previousPosition) {
            ChangeColor(previousPosition, p.m_color_position);
            previousPosition = p.m_color_position;
            swatchBusy = true;
        }
        if (wanted != previousGearbox) {
            ChangeTransmission(wanted);
            previousGearbox = wanted;
            gearboxBusy = true;
        }
        Yield();
    }
    nsAudio::SNDOneshotStop(Shot(VOICE_COLOR));
    SeqEnableMenuInput(false);
    m_logo->Decide();
    DecideColor();
    DecideTransmission();
    Play(SE_DECIDE);
    Play(VOICE_DECIDED);
    m_count->Decide();
    m_guide->Decide();
    clSpriteAnime& chosen = p.m_swatch[static_cast<std::size_t>(p.m_color_position)];
    while (!chosen.isBound()) Yield();
}

// The PIN record is read before the list is animated, because SetAnimetion starts from its car and
// colour, and the cursor is derived after that. Input stays off until cursor, logo and fade are
// set.
void clSeqCarSelectThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = Game();
    game.m_car_choice_open = true;
    game.m_attract = false;
    // Decided here and not in the constructor, because the launcher sets m_color_only after the
    // screen is built.
    m_draw_delay = game.m_pin_entered && !m_color_only ? PIN_DRAW_DELAY : 0;
    SeqEnableMenuInput(false);
    if (game.m_use_pin) SetPinInit();
    if (!m_color_only) {
        if (PinPlayerOrEntered()) {
            SetAnimetion();
        } else {
            while (!p.m_car_list.CheckAnimeEnd()) Yield();
            p.m_car_list.AppearFirst();
            while (!p.m_car_list.CheckAppearFirstEnd()) Yield();
            p.m_car_list.SetFirstLoop();
            while (!m_guide->CheckAnimeEnd()) Yield();
        }
    }
    Yield();
    // Car_Tbl undoes CarId: car 5 gives Car_Tbl[4] = 6, and CarId[6] is 5. A guest starts at
    // position 3.
    p.m_cursor = ClampPosition(PinPlayerOrEntered() ? Car_Tbl[SaneCar(p.m_car_id) - 1] : FIRST_POSITION);
    m_logo->getAnime()->setImageReplace(LOGO_PLACEHOLDER, nsCarSelect::list_logo_id[p.m_cursor]);
    m_logo->m_state = p.m_cursor;
    p.m_color_position = PinPlayerOrEntered() ? SaneColor(p.m_color_id) - 1 : 0;
    if (game.m_car_fade_in) {
        if (clFader* const fader = Fader()) fader->setFade(0.0f, 1.0f, 0.25f, true);
        game.m_car_fade_in = false;
    }
    if (game.m_use_pin) {
        for (int i = 0; i < PIN_INPUT_WAIT; ++i) Yield();
    }
    SeqEnableMenuInput(true);
    if (!m_color_only) ChooseCar(log);
    // Takes effect on the net with the next Yield, inside the colour stage.
    SetJoinState(10);
    p.m_lamp->m_view_on = true;
    m_logo->getAnime()->setImageReplace(LOGO_PLACEHOLDER, nsCarSelect::list_logo_id[p.m_cursor]);
    m_logo->getAnime()->setAnime(ANM_HOLD, 110, 30, 1);
    ChooseColorAndTransmission();
    Play(SE_END);
    game.m_attract = false;
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

clFiber* CreateSeqCarSelect(bool colorOnly) {
    clSeqCarSelectThread* const screen = CreateScreen<clSeqCarSelectThread>(clSeqCarSelectThread::NAME);
    if (screen != nullptr) screen->SetColorOnly(colorOnly);
    return screen;
}

int SeqCarSelect() {
    return RunScreen<clSeqCarSelectThread>(clSeqCarSelectThread::NAME);
}
