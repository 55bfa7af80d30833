/*
 * Runs the free-run selection screen, a table of rows that the up and down keys walk and the left
 * and right keys change. The choices live in one file-wide selection, while the default trail
 * belongs to the screen object. The constructor resets the game and prepares the link, Run steps
 * the cursor and values once a frame, and Draw reads the same rows back as text. Nothing but the
 * link's mode is passed on while the screen is up: the destructor hands the finished selection to
 * Apply, which writes it into the game, the link and the frame rate.
 */
#include "seq/clSeqRunSelectThread.h"

#include "common/SpriteFontData.h"
#include "common/clConfig.h"
#include "common/clSpriteFont.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t ALL_DEVICES = 0xff;
// Apply gives the rival's car and parts to the entries from this index to the end of the entry
// list.
constexpr int FIRST_OPPONENT_ENTRY = 4;

// Outlives the screen object, so a second visit opens with the cursor and choices of the last one;
// the constructor refreshes just the frame rate.
stRunSelection s_selection;

// The position in this table is the row number that StepRow, Value and IsToggle use as plain
// figures, so a row inserted here shifts all of them. Counting from 0, the empty string is row 10
// and the rival title row 19.
char const* const ROW_LABEL[clSeqRunSelectThread::ROW_COUNT] = {
    "PLAY MODE      :", "COURSE         :", "CAR            :", "AT or MT       :", "DEFAULT TRAIL  :",
    "REVERSE RUN    :", "PLAY VIEW      :", "PLAY BGM       :", "PLAYER ONLY    :", "FRAME RATE     :",
    "",                 "COLOR NUMBER   :", "AERO           :", "FIN            :", "WING           :",
    "BONNET         :", "VINYL          :", "WHEEL          :", "NITRO          :", "  [Rival]       ",
    "RIVAL CAR PARTS:", "CAR            :", "COLOR NUMBER   :", "AERO           :", "FIN            :",
    "WING           :", "BONNET         :", "VINYL          :", "WHEEL          :", "NITRO          :",
};

// A missing configuration counts as off. The answer decides whether the frame-rate row can be
// reached, changed, labelled and applied, so these stay in agreement.
bool SyncControl() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_SYNC_CONTROL;
}

// One step through first..last; stepping past one end gives the other.
void Wrap(int& value, int direction, int first, int last) {
    // With a range of 1 to 8, a step up from 8 gives 9 and so returns to 1; a step down from 1
    // gives 0 and so returns to 8.
    value += direction;
    if (value > last) value = first;
    if (value < first) value = last;
}

// Rows of one on/off value: either key changes it once.
bool IsToggle(int row) {
    // A row missing from this list would get one step for each key, and left and right pressed in
    // the same frame would flip its value twice, back to where it was.
    return row == clSeqRunSelectThread::ROW_REVERSE || row == 6 || row == 7 || row == 8 || row == 18 || row == 20 ||
           row == 29;
}

char const* OnOff(bool on) { return on ? "ON" : "OFF"; }

std::string Number(char const* format, int value) {
    char text[16];
    // Cuts the text at 15 characters, which is ample for the two-digit formats used here.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The arguments are all plain ints and their order is not that of the screen rows (vinyl comes
// second here), so the compiler does not notice two swapped ones.
stCarParts Parts(int color, int vinyl, int aero, int fin, int wing, int bonnet, int wheel) {
    stCarParts parts;
    parts.m_color = static_cast<enCarPartsBodyColorId>(color);
    parts.m_vinyl = static_cast<enCarPartsVinylId>(vinyl);
    parts.m_aero = static_cast<enCarPartsAeroId>(aero);
    parts.m_fin = static_cast<enCarPartsFinId>(fin);
    parts.m_wing = static_cast<enCarPartsWingId>(wing);
    parts.m_bonnet = static_cast<enCarPartsBonnetId>(bonnet);
    parts.m_wheel = static_cast<enCarPartsWheelId>(wheel);
    return parts;
}

void TellLinkTheMode(clNet& net, int mode) {
    // Keeps the two link flags opposite: any mode other than battle is announced as single.
    bool const battle = mode == enGameMode_Battle;
    net.setSingle(!battle);
    net.setBattleEntry(battle);
}

}  // namespace

stRunSelection& clSeqRunSelectThread::Selection() { return s_selection; }

clSeqRunSelectThread::clSeqRunSelectThread() {
    clGame& game = *clGame::getInstance();
    // Comes first, as the fields set below would otherwise be at the mercy of the reset. The game
    // starts as single here even if the kept selection says battle; Apply writes the chosen mode
    // on leaving.
    game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    game.m_scene = JOIN_STATE;
    game.m_battle_bits = 0;
    game.ClearEntryCar(true);
    if (clNet* const net = clNet::getInstance()) {
        // The link hears the mode kept from the last visit before its sessions may start.
        TellLinkTheMode(*net, s_selection.m_mode);
        // As at the boot: only a cabinet, or a test's network of its own, opens the link's sessions.
        if (clSeqBootNetThread::MayStartLink()) net->start();
        net->setPlay(true);
        net->setJoinState(JOIN_STATE);
        net->setBattlePcbBit(0);
    }
    m_default_trail = 0;
    // Starts the row from the rate in force, so leaving it untouched hands the same rate back.
    s_selection.m_frame_rate = clAppSystem::CurrentFrameRate();
}

clSeqRunSelectThread::~clSeqRunSelectThread() {
    clApplication const* const application = clApplication::getInstance();
    // Run sets SEQ_ID_NONE when the player decides, so any other id here means that another
    // sequence was asked for while the screen was up. The selection is applied in both cases, but
    // Apply then drops the player-only and rival-parts choices.
    bool const aborted = application != nullptr && application->GetNextSeqId() != SEQ_ID_NONE;
    if (clGame::getInstance() != nullptr) Apply(s_selection, m_default_trail, aborted);
}

void clSeqRunSelectThread::Apply(stRunSelection const& selection, int defaultTrail, bool aborted) {
    clGame& game = *clGame::getInstance();
    // A mode or course outside its range leaves the game's present value standing.
    if (selection.m_mode >= enGameMode_Single && selection.m_mode <= enGameMode_Debug) game.m_mode = selection.m_mode;
    if (selection.m_course >= enGameCourseId_Chicago && selection.m_course <= enGameCourseId_NewYork) {
        game.m_course = selection.m_course;
    }
    stCarParts const own = Parts(selection.m_color, selection.m_vinyl, selection.m_aero, selection.m_fin,
                                 selection.m_wing, selection.m_bonnet, selection.m_wheel);
    stGamePlayer* const entry = &game.m_entry[static_cast<std::size_t>(game.OwnEntry())];
    clGame::SetStGamePlayerCarId(entry, selection.m_car);
    clGame::SetStGamePlayerParts(entry, own);
    clGame::SetStGamePlayerTransmission(entry, selection.m_transmission);

    game.m_run_reverse = selection.m_reverse;
    // The selection counts the views from 0 and the game from 1: "1st" is stored as 1 and "3rd" as
    // 2.
    game.m_run_view = selection.m_view + 1;
    game.m_race_bgm = selection.m_bgm;
    game.m_use_pin = selection.m_nitro;
    game.m_no_opponent = selection.m_player_only && !aborted;
    game.m_run_rival_parts = selection.m_rival_car_parts && !aborted;
    game.m_run_own_trail = defaultTrail != 0;
    // Tests the game's flag rather than the selection's, so an aborted screen leaves the
    // opponents' entries as they were.
    if (game.m_run_rival_parts) {
        stCarParts const rival =
            Parts(selection.m_rival_color, selection.m_rival_vinyl, selection.m_rival_aero, selection.m_rival_fin,
                  selection.m_rival_wing, selection.m_rival_bonnet, selection.m_rival_wheel);
        for (int i = FIRST_OPPONENT_ENTRY; i < clGame::ENTRY_COUNT; ++i) {
            stGamePlayer* const opponent = &game.m_entry[static_cast<std::size_t>(i)];
            clGame::SetStGamePlayerCarId(opponent, selection.m_rival_car);
            clGame::SetStGamePlayerParts(opponent, rival);
        }
    }

    if (clNet* const net = clNet::getInstance()) {
        TellLinkTheMode(*net, selection.m_mode);
        // Taken from the game after the range check above, so the link gets the course the game
        // really holds, even when the selected one was refused.
        net->setCourse(static_cast<unsigned char>(game.m_course));
        net->setJoinCarId(entry->m_car_id);
        net->setJoinBodyColorId(selection.m_color);
        net->setJoinVinylId(selection.m_vinyl);
        net->setJoinAeroId(selection.m_aero);
        net->setJoinFinId(selection.m_fin);
        net->setJoinWingId(selection.m_wing);
        net->setJoinBonnetId(selection.m_bonnet);
        net->setJoinWheelId(selection.m_wheel);
    }
    if (SyncControl()) {
        // Without sync control the selected rate is not handed to the system.
        if (clAppSystem* const system = clAppSystem::getInstance()) system->setFrameRate(selection.m_frame_rate);
    }
}

bool clSeqRunSelectThread::Selectable(int row) {
    if (row == ROW_BLANK || row == ROW_RIVAL_TITLE) return false;
    return row != ROW_FRAME_RATE || SyncControl();
}

void clSeqRunSelectThread::Run(void*) {
    for (;;) {
        clInputDevice const* const input = clInputDevice::getInstance();
        // Looked at before Frame, so arrow keys pressed in the same frame as the decide key change
        // nothing.
        if (input != nullptr && input->getTrigger(KEY_DECIDE, ALL_DEVICES)) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
            return;
        }
        Frame();
        Yield();
    }
}

// The cursor moves first, so a left or right press in the same frame acts on the row just reached.
// Up and down together cancel out.
void clSeqRunSelectThread::Frame() {
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input == nullptr) return;
    stRunSelection& s = s_selection;
    int direction = 0;
    if (input->getTrigger(KEY_UP, ALL_DEVICES)) {
        direction = -1;
        Wrap(s.m_row, -1, 0, ROW_COUNT - 1);
    }
    if (input->getTrigger(KEY_DOWN, ALL_DEVICES)) {
        direction = 1;
        Wrap(s.m_row, 1, 0, ROW_COUNT - 1);
    }
    if (s.m_row == ROW_FRAME_RATE) {
        // Held keys repeat; the keyboard, which does not repeat, steps once per press.
        uint32_t const pressed = input->getRepeatRaw(ALL_DEVICES) | input->getTriggerRaw(ALL_DEVICES);
        if (SyncControl()) {
            // Testing bits of the merged mask gives one step per key and frame, even when a press
            // shows up both as a trigger and as a repeat.
            if ((pressed & static_cast<uint32_t>(KEY_LEFT)) != 0) StepRow(s.m_row, -1);
            if ((pressed & KEY_RIGHT) != 0) StepRow(s.m_row, 1);
        }
    } else {
        bool const left = input->getTrigger(KEY_LEFT, ALL_DEVICES);
        bool const right = input->getTrigger(static_cast<int>(KEY_RIGHT), ALL_DEVICES);
        if (IsToggle(s.m_row)) {
            if (left || right) StepRow(s.m_row, 1);
        } else {
            if (left) StepRow(s.m_row, -1);
            if (right) StepRow(s.m_row, 1);
        }
    }
    if (s.m_row == ROW_MODE) {
        // Repeated in each frame the cursor is on the mode row, whether or not the mode has
        // changed.
        if (clNet* const net = clNet::getInstance()) TellLinkTheMode(*net, s.m_mode);
    }
    // The cursor passes over the rows it cannot rest on, in the direction it moved.
    for (int guard = 0; direction != 0 && !Selectable(s.m_row) && guard < ROW_COUNT; ++guard) {
        // With sync control off, down from row 8 meets the frame rate at 9 and the blank row at
        // 10, and rests on 11. The guard ends the search after one full round.
        Wrap(s.m_row, direction, 0, ROW_COUNT - 1);
    }
}

// The ranges are those of the ids, most of them counted from 1. Rows without a value fall through
// to the default and change nothing, which matters because Frame may call this before the cursor
// has skipped such a row.
void clSeqRunSelectThread::StepRow(int row, int direction) {
    stRunSelection& s = s_selection;
    switch (row) {
        case 0: Wrap(s.m_mode, direction, 1, 2); break;
        case 1: {
            clGame const* const game = clGame::getInstance();
            // The course is fixed in a BUILD_ZUR game; with no game object it can be stepped.
            if (game == nullptr || game->m_type != BUILD_ZUR) Wrap(s.m_course, direction, 1, 4);
            break;
        }
        case 2: Wrap(s.m_car, direction, 1, 8); break;
        case 3: Wrap(s.m_transmission, direction, 1, 2); break;
        case 4:
            Wrap(m_default_trail, direction, 0, DEFAULT_TRAILS - 1);
            // A default trail and a reverse run exclude each other: choosing a trail switches
            // reverse off, and the reverse row below stays locked until the trail is back at 0.
            if (m_default_trail != 0) s.m_reverse = false;
            break;
        case 5:
            if (m_default_trail == 0) s.m_reverse = !s.m_reverse;
            break;
        case 6: s.m_view = s.m_view == 0 ? 1 : 0; break;
        case 7: s.m_bgm = !s.m_bgm; break;
        case 8: s.m_player_only = !s.m_player_only; break;
        // Stops at either limit instead of wrapping, so a held key cannot jump from the highest
        // rate to the lowest.
        case 9: s.m_frame_rate = std::clamp(s.m_frame_rate + direction, FRAME_RATE_MIN, FRAME_RATE_MAX); break;
        case 11: Wrap(s.m_color, direction, 1, 8); break;
        case 12: Wrap(s.m_aero, direction, 1, 2); break;
        case 13: Wrap(s.m_fin, direction, 1, 2); break;
        case 14: Wrap(s.m_wing, direction, 1, 3); break;
        case 15: Wrap(s.m_bonnet, direction, 1, 5); break;
        case 16: Wrap(s.m_vinyl, direction, 1, 17); break;
        case 17: Wrap(s.m_wheel, direction, 1, 13); break;
        case 18: s.m_nitro = !s.m_nitro; break;
        case 20: s.m_rival_car_parts = !s.m_rival_car_parts; break;
        case 21: Wrap(s.m_rival_car, direction, 1, 8); break;
        case 22:
            // The rival's colour cannot be changed in battle mode, though its last value is still
            // shown.
            if (s.m_mode != enGameMode_Battle) Wrap(s.m_rival_color, direction, 1, 8);
            break;
        case 23: Wrap(s.m_rival_aero, direction, 1, 2); break;
        case 24: Wrap(s.m_rival_fin, direction, 1, 2); break;
        case 25: Wrap(s.m_rival_wing, direction, 1, 3); break;
        case 26: Wrap(s.m_rival_bonnet, direction, 1, 5); break;
        case 27: Wrap(s.m_rival_vinyl, direction, 1, 17); break;
        case 28: Wrap(s.m_rival_wheel, direction, 1, 13); break;
        case 29: s.m_rival_nitro = !s.m_rival_nitro; break;
        default: break;
    }
}

char const* clSeqRunSelectThread::Label(int row) {
    if (row < 0 || row >= ROW_COUNT) return "";
    // Borrows the blank row's empty label, so the frame-rate row disappears while the other rows
    // keep their places.
    if (row == ROW_FRAME_RATE && !SyncControl()) return ROW_LABEL[ROW_BLANK];
    return ROW_LABEL[row];
}

// Must follow StepRow case by case, since both use the same row numbers. An empty string tells
// Draw to print no value.
std::string clSeqRunSelectThread::Value(int row) const {
    stRunSelection const& s = s_selection;
    clGame const* const game = clGame::getInstance();
    switch (row) {
        case 0: return clGame::GetModeName(static_cast<enGameMode>(s.m_mode));
        case 1: return clGame::GetCourseName(s.m_course);
        case 2: return clGame::GetCarIdName(static_cast<enGameCarId>(s.m_car));
        case 3: return clGame::GetTransmissionName(static_cast<enGameTransmission>(s.m_transmission));
        // Every setting other than 0 shows the same name, the one the game holds.
        case 4: return m_default_trail == 0 || game == nullptr ? "OFF" : game->m_trail_name.data();
        case 5: return m_default_trail != 0 ? "OFF (irrevocably)" : OnOff(s.m_reverse);
        case 6: return s.m_view == 0 ? "1st" : "3rd";
        case 7: return OnOff(s.m_bgm);
        case 8: return OnOff(s.m_player_only);
        case 9: return SyncControl() ? Number("%2d", s.m_frame_rate) : "";
        case 11: return Number("%02d", s.m_color);
        case 12: return CarParts::GetAeroIdName(s.m_aero);
        case 13: return CarParts::GetFinIdName(s.m_fin);
        case 14: return CarParts::GetWingIdName(s.m_wing);
        case 15: return CarParts::GetBonnetIdName(s.m_bonnet);
        case 16: return CarParts::GetVinylIdName(s.m_vinyl);
        case 17: return CarParts::GetWheelIdName(s.m_wheel);
        case 18: return OnOff(s.m_nitro);
        case 20: return OnOff(s.m_rival_car_parts);
        case 21: return clGame::GetCarIdName(static_cast<enGameCarId>(s.m_rival_car));
        case 22: return Number("%02d", s.m_rival_color);
        case 23: return CarParts::GetAeroIdName(s.m_rival_aero);
        case 24: return CarParts::GetFinIdName(s.m_rival_fin);
        case 25: return CarParts::GetWingIdName(s.m_rival_wing);
        case 26: return CarParts::GetBonnetIdName(s.m_rival_bonnet);
        case 27: return CarParts::GetVinylIdName(s.m_rival_vinyl);
        case 28: return CarParts::GetWheelIdName(s.m_rival_wheel);
        case 29: return OnOff(s.m_rival_nitro);
        default: return "";
    }
}

void clSeqRunSelectThread::Draw() {
    clGame const* const game = clGame::getInstance();
    clGame::DrawPrint(30.0f, 30.0f, "run", FONT_28, DATRUMS_LEFT_MIDDLE);
    if (game != nullptr) clGame::DrawPrint(82.0f, 30.0f, game->GetTypeName(), FONT_28, DATRUMS_LEFT_MIDDLE);
    // Uses the same 80 + 20 x row as the rows below, so the arrow stays level with its label: row
    // 11 lies at 300.
    clGame::DrawPrint(50.0f, static_cast<float>(80 + 20 * s_selection.m_row), "->", FONT_11, DATRUMS_LEFT_TOP);
    for (int row = 0; row < ROW_COUNT; ++row) {
        float const y = static_cast<float>(80 + 20 * row);
        clGame::DrawPrint(80.0f, y, Label(row), FONT_11, DATRUMS_LEFT_TOP);
        std::string const value = Value(row);
        if (!value.empty()) clGame::DrawPrint(200.0f, y, value.c_str(), FONT_11, DATRUMS_LEFT_TOP);
    }
}

int SeqRunSelect() {
    std::printf("[SEQ] free run: selection screen\n");
    // Flushed before the sequence runs, so that a buffered output shows the line while the screen
    // is up.
    std::fflush(stdout);
    return clApplication::getInstance()->RunSequence<clSeqRunSelectThread>();
}
