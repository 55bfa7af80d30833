/*
 * Runs the racer list shown before a race as a fiber. The constructor reads the sheet timings,
 * copies the battle mask and builds the display; Run then walks through its phases in a fixed
 * order. The waits give up their turn through the class's own Yield, which first advances panels,
 * racers, lights and lamps. PartnerWait checks the mask against the join states on the link, and
 * ShutterWait ties two sounds to the shutter's animation. Separately, WriteGhostReport saves the
 * entries gathered by GetGhostData when the configuration asks for it.
 */
#include "seq/clSeqWaitRivalCarAndEntryListThread.h"

#include "audio/SNDInterface.h"
#include "common/clCSVObject.h"
#include "common/clConfig.h"
#include "common/clSpriteAnime.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/stGamePlayer.h"
#include "game/stGhostExtract.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/entry_list/cl2DMenuForCarDisp.h"
#include "seq/entry_list/clCarMenu.h"
#include "seq/system/ScreenSteps.h"
#include "system/SeqLaunch.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"
#include "seq/util/menu/racer_list/clRacerTitle.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"

#include <cstdio>
#include <fstream>

using nsSeqWaitRivalCarAndEntryList::cl2DMenuForCarDisp;
using nsSeqWaitRivalCarAndEntryList::stRacerListParam;

namespace {

constexpr char const* MENU_PARAM_SHEET = "data/csv/adjust_2d/menu_param.csv";
constexpr char const* CAR_MATRIX_SHEET = "data/csv/load_csv/seq_car_mat.csv";
constexpr float CAMERA_DISTANCE = 100.0f;

// A cell of the "EntryList" row of the 2-D sheet, or `fallback` when the row or column is missing.
float EntryListValue(char const* column, float fallback) {
    stSeqSheetCell const cell = FindSeqSheetCell(MENU_PARAM_SHEET, "<<menu_param>>", "<<end_menu_param>>", "EntryList", column);
    return cell.sheet != nullptr ? cell.sheet->getCellFloat(cell.column, cell.row) : fallback;
}

// AXIS_X anchors the row: the angles sit at +0 and +1 and the offsets at +3 and +4, so the sheet's
// columns must keep this order. Without the row, those four fields keep their initial values.
stRacerListParam ReadRacerListParam() {
    stRacerListParam param;
    param.unused = 0.98f;
    stSeqSheetCell const cell =
        FindSeqSheetCell(CAR_MATRIX_SHEET, "<<car_mat_data>>", "<<end_car_mat_data>>",
                         clSeqWaitRivalCarAndEntryListThread::CAR_MATRIX_ROW, "AXIS_X");
    if (cell.sheet != nullptr) {
        param.angle_x = cell.sheet->getCellFloat(cell.column, cell.row);
        param.angle_y = cell.sheet->getCellFloat(cell.column + 1, cell.row);
        param.offset_x = cell.sheet->getCellFloat(cell.column + 3, cell.row);
        param.offset_y = cell.sheet->getCellFloat(cell.column + 4, cell.row);
    }
    return param;
}

// Both ends are inclusive: 17 and 21 do not count, 18 to 20 do. A partner already one or two
// states past 18 is therefore still taken as arrived.
bool ReadyState(int state) {
    return state >= clSeqWaitRivalCarAndEntryListThread::READY_FIRST &&
           state <= clSeqWaitRivalCarAndEntryListThread::READY_LAST;
}

}  // namespace

struct clSeqWaitRivalCarAndEntryListThread::stPimpl {
    std::unique_ptr<cl2DMenuForCarDisp> m_display;
    std::unique_ptr<clLampPack> m_lamp;
    int m_shutter_play_frame = 0;  // shutter animation frame after which one-shot 27 plays
    int m_shutter_word_frame = 0;  // shutter animation frame after which one-shot 24 plays
    int m_exit_frames = 0;         // frames of the closing phase after the shutter
    std::uint8_t m_battle_mask = 0;  // bit i: cabinet i takes part, taken at construction
    emPhase m_phase = PHASE_TITLE_IN;
};

clSeqWaitRivalCarAndEntryListThread::clSeqWaitRivalCarAndEntryListThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    stRacerListParam const param = ReadRacerListParam();
    clGame const* const game = clGame::getInstance();
    // A snapshot: later changes to the game's bits do not reach PartnerWait. Without a game the
    // mask is 0, so there is nobody to wait for.
    p.m_battle_mask = game != nullptr ? game->m_battle_bits : 0;
    // These two are compared with the shutter's animation frame and stay unscaled. The exit length
    // below counts screen frames, so it is multiplied by the frame factor and cut to a whole
    // number: 25 at a factor of 0.5 gives 12.
    p.m_shutter_play_frame = static_cast<int>(EntryListValue("shutter_play_frame", 0.0f));
    p.m_shutter_word_frame = static_cast<int>(EntryListValue("shutter_word_frame", 0.0f));
    float const framePer = clAppSystem::CurrentFramePer();
    p.m_exit_frames = static_cast<int>(EntryListValue("shutter_seq_exit_frame", 0.0f) * framePer);

    clMatrix44f camera = clMatrix44f::Identity();
    camera[14] = CAMERA_DISTANCE;
    p.m_display = std::make_unique<cl2DMenuForCarDisp>(camera, param);
    p.m_lamp = std::make_unique<clLampPack>();
    p.m_lamp->SetType(clLampPack::TYPE_GAME_MENU);

    clConfig const* const config = clConfig::getInstance();
    if (config != nullptr && config->USE_GHOST_LOG && clGhostManager::getInstance() != nullptr) {
        WriteGhostReport();
    }
}

// Must stay in this file, where stPimpl is complete, because unique_ptr needs the full type to
// delete it. The lamps go before the display, in reverse order of creation.
clSeqWaitRivalCarAndEntryListThread::~clSeqWaitRivalCarAndEntryListThread() {
    m_pimpl->m_lamp.reset();
    m_pimpl->m_display.reset();
}

cl2DMenuForCarDisp& clSeqWaitRivalCarAndEntryListThread::Display() const {
    return *m_pimpl->m_display;
}

clSeqWaitRivalCarAndEntryListThread::emPhase clSeqWaitRivalCarAndEntryListThread::GetPhase() const {
    return m_pimpl->m_phase;
}

int clSeqWaitRivalCarAndEntryListThread::GetShutterPlayFrame() const { return m_pimpl->m_shutter_play_frame; }
int clSeqWaitRivalCarAndEntryListThread::GetShutterWordFrame() const { return m_pimpl->m_shutter_word_frame; }
int clSeqWaitRivalCarAndEntryListThread::GetExitFrames() const { return m_pimpl->m_exit_frames; }

// Hides clFiber::Yield, so a wait in this class also moves the display on. Waiting through the
// base version would skip these updates, on which the isBound loops depend.
void clSeqWaitRivalCarAndEntryListThread::Yield() {
    cl2DMenuForCarDisp& display = *m_pimpl->m_display;
    display.Title().Update();
    display.Shutter().Update();
    for (int i = 0; i < cl2DMenuForCarDisp::SLOT_COUNT; ++i) {
        if (nsSeqWaitRivalCarAndEntryList::clCarMenu* const slot = display.Slot(i)) {
            slot->Update();
        }
    }
    clLightControl& table = display.Frame().EnsureLightTable();
    int const set = table.getCurrentSet();
    for (int i = 0; i < 2; ++i) {
        table.setLight(set, i, display.Frame().OwnLight(i));
        table.setEnable(set, i, true);
    }
    table.setLighting(set, true);
    m_pimpl->m_lamp->Update();
    // The qualified name is required: a plain Yield() here would call this method again without
    // end.
    clFiber::Yield();
}

// While countdown is below zero the partners are polled; afterwards they are not looked at again.
// The pass that finds everyone sets 16 and yields, the next fifteen decrements yield too, and the
// sixteenth returns, which makes 16 frames in total.
void clSeqWaitRivalCarAndEntryListThread::PartnerWait() {
    stPimpl& p = *m_pimpl;
    clApplication* const application = clApplication::getInstance();
    // At 60 frames a second this is 30 * 60 = 1800; the error request starts with the first count
    // above it.
    int const limit = PARTNER_SECONDS * clAppSystem::CurrentFrameRate();
    int countdown = -1;  // frames left once every partner has arrived
    // Counted on the link clock and in frames alike: an unpaced cabinet still gives a slow
    // partner its seconds.
    clPacedFrameCount wait = application->PartnerWaitCount();
    for (;;) {
        if (clNet* const net = clNet::getInstance()) {
            net->setJoinState(clGame::getInstance() != nullptr ? clGame::getInstance()->m_scene : JOIN_STATE);
        }
        if (countdown < 0) {
            int members = 0;
            int ready = 0;
            clNet const* const net = clNet::getInstance();
            for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
                // Mask 5 makes cabinets 0 and 2 members. An empty mask compares 0 with 0 and
                // starts the countdown on the first pass, while a filled mask without a network
                // object leaves ready at 0 and keeps the loop polling.
                if ((p.m_battle_mask & (1u << pcb)) == 0) continue;
                ++members;
                ready += net != nullptr && ReadyState(net->getJoinState(pcb)) ? 1 : 0;
            }
            if (members == ready) {
                countdown = COUNTDOWN_FRAMES;
            }
        } else if (--countdown <= 0) {
            return;
        }
        if (wait.Count(clAppSystem::CurrentFrameRate()) > limit) {
            application->m_force_link_error = true;
        }
        Yield();
    }
}

// The frame stays above a threshold once it has passed it, so a flag per sound keeps it from
// repeating. The test is strict: a threshold of 10 plays at the first frame seen above 10, and one
// not passed before the animation is bound plays nothing.
void clSeqWaitRivalCarAndEntryListThread::ShutterWait() {
    stPimpl const& p = *m_pimpl;
    clSpriteAnime const& shutter = *p.m_display->Shutter().getAnime();
    bool playDone = false;
    bool wordDone = false;
    while (!shutter.isBound()) {
        int const frame = shutter.getFrame();
        if (!playDone && frame > p.m_shutter_play_frame) {
            nsScreenSteps::Play(SE_SHUTTER_PLAY);
            playDone = true;
        }
        if (!wordDone && frame > p.m_shutter_word_frame) {
            nsScreenSteps::Play(SE_SHUTTER_WORD);
            wordDone = true;
        }
        Yield();
    }
}

void clSeqWaitRivalCarAndEntryListThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    cl2DMenuForCarDisp& display = *p.m_display;
    // Published before the title animation, so partners can count this cabinet as arrived while
    // its panel is still coming in.
    nsScreenSteps::PublishJoinState(JOIN_STATE);

    p.m_phase = PHASE_TITLE_IN;
    while (!display.Title().getAnime()->isBound()) {
        Yield();
    }
    display.Title().getAnime()->setAnime(ANM_LOOP, TITLE_LOOP_START, TITLE_LOOP_FRAMES, 1);
    nsScreenSteps::Play(SE_TITLE);

    p.m_phase = PHASE_PARTNER_WAIT;
    PartnerWait();

    // The step is fixed per frame, so the hold's real length follows the frame rate: 112 frames
    // last about 1.9 s at 60 frames a second and 3.7 s at 30.
    p.m_phase = PHASE_HOLD;
    // The timer falls before each frame is shown: 1.8 / 0.016 gives 112 frames at any rate.
    for (float hold = HOLD_SECONDS - HOLD_STEP; hold > 0.0f; hold -= HOLD_STEP) {
        Yield();
    }

    p.m_phase = PHASE_TITLE_OUT;
    display.Title().Decide();
    while (!display.Title().getAnime()->isBound()) {
        Yield();
    }

    p.m_phase = PHASE_SHUTTER;
    // AppearFirst has to come before ShutterWait, which watches this shutter's animation to time
    // its sounds and to find its end.
    display.Shutter().AppearFirst();
    nsAudio::SNDStreamFadeOut(MUSIC_FADE_MS);
    nsScreenSteps::Play(SE_SHUTTER);
    ShutterWait();

    p.m_phase = PHASE_CLOSING;
    for (int frame = 0; frame < p.m_exit_frames; ++frame) {
        Yield();
    }
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setUseBuffer(false);
    }
    p.m_phase = PHASE_END;
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqWaitRivalCarAndEntryListThread::Draw() {
    m_pimpl->m_display->Draw();
}

clFiber* CreateSeqWaitRivalCarAndEntryList() {
    return CreateScreen<clSeqWaitRivalCarAndEntryListThread>(clSeqWaitRivalCarAndEntryListThread::NAME);
}

int SeqWaitRivalCarAndEntryList() {
    return RunScreen<clSeqWaitRivalCarAndEntryListThread>(clSeqWaitRivalCarAndEntryListThread::NAME);
}

namespace {

char const* PlayerKindName(int kind) {
    static char const* const NAMES[] = {"???", "USER", "PCBID_1", "PCBID_2", "PCBID_3", "PCBID_4", "TARGET", "OTHER"};
    return kind >= 1 && kind <= 7 ? NAMES[kind] : NAMES[0];
}

char const* GhostTypeName(int type) {
    static char const* const NAMES[] = {"---", "VIP", "MATE", "NEAR (PIN)", "NEAR (NO PIN)", "PIN", "NO PIN", "DEFAULT"};
    return type >= 0 && type <= 7 ? NAMES[type] : "???";
}

// The report's file name: the pattern's unsigned long takes an unsigned long, whatever the count.
std::string ReportPath(std::string const& date, unsigned long number, char const* extension) {
    // snprintf cuts a name that does not fit the 160 bytes. The extension is appended afterwards,
    // so it survives even then.
    char path[160];
    std::snprintf(path, sizeof path, clSeqWaitRivalCarAndEntryListThread::REPORT_PATTERN, date.c_str(), number);
    return std::string(path) + extension;
}

}  // namespace

void clSeqWaitRivalCarAndEntryListThread::GetGhostData(stGhostPrintData* out) {
    clGame const* const game = clGame::getInstance();
    clGhost const* const ghost = clGhost::getInstance();
    // Ghost slots are matched by order of appearance, not by entry number: ghosts at entries 1 and
    // 4 read slots 0 and 1. The counter also advances past an empty slot, so later ghosts keep
    // their places.
    int nextSlot = 0;
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        stGhostPrintData& data = out[entry];
        // Cleared before any skip, so old contents of the caller's array cannot pass for a valid
        // record.
        data = stGhostPrintData{};
        if (game == nullptr) continue;
        stGamePlayer const* const player = &game->m_entry[static_cast<std::size_t>(entry)];
        int const kind = clGame::GetStGamePlayer(player);
        if (kind < enGamePlayer_Own || kind > enGamePlayer_Ghost) continue;
        data.valid = true;
        data.player = player;
        if (kind == enGamePlayer_Own) {
            if (game->CheckPinPlayerData()) {
                stGhostPinPlayerData const& pin = game->GetPinPlayerData();
                data.has_ghost = true;
                data.id = pin.m_header.m_id;
                data.date = pin.m_history.m_date;
                // Courses count from 1 and the trail from 0: course 3 reads m_trail[2]. A course
                // outside the trail leaves the skill at 0.
                int const course = game->m_course;
                if (course >= 1 && course <= static_cast<int>(pin.m_trail.size())) {
                    data.skill = pin.m_trail[static_cast<std::size_t>(course - 1)].m_skill;
                }
            }
        } else if (kind == enGamePlayer_Ghost && ghost != nullptr) {
            stGhostExtract const* const slot = ghost->GetExtract(nextSlot++);
            if (slot != nullptr && slot->IsFilled()) {
                data.has_ghost = true;
                data.ghost_db = slot->m_ghost_db;
                data.ghost_type = slot->m_ghost_type;
                data.id = slot->m_id;
                data.skill = slot->m_skill;
            }
        }
    }
}

// The XML dump needs the manager, the text report the ghost object and the game, so either can be
// written without the other. The date is taken once, which gives both files the same base name.
void clSeqWaitRivalCarAndEntryListThread::WriteGhostReport() {
    std::string const date = clDateTime().toString();
    unsigned long const number = 0;
    if (clGhostManager const* const store = clGhostManager::getInstance()) {
        store->dump(ReportPath(date, number, ".xml").c_str());
    }
    clGame const* const game = clGame::getInstance();
    if (clGhost::getInstance() == nullptr || game == nullptr) {
        return;
    }
    std::ofstream out(ReportPath(date, number, ".txt"), std::ios::trunc);
    if (!out) {
        std::printf("[SEQ] %s: the ghost report could not be opened\n", NAME);
        return;
    }
    out << "Date : " << date << "\n";
    out << "Play Count : " << number << "\n";
    out << "PCB ID : " << game->m_own_pcb + 1 << "\n";
    out << "Mode : " << clGame::GetModeName(static_cast<enGameMode>(game->m_mode)) << "\n";
    out << "Course : " << clGame::GetCourseName(game->m_course) << "\n";
    stGhostPrintData records[clGame::ENTRY_COUNT];
    GetGhostData(records);
    for (int i = 0; i < clGame::ENTRY_COUNT; ++i) {
        stGhostPrintData const& r = records[i];
        if (!r.valid) continue;
        out << "[エントリー番号 : " << i << "]\n";
        if (r.player != nullptr) {
            out << "プレイヤー種類 :" << PlayerKindName(clGame::GetStGamePlayer(r.player)) << "\n";
        }
        // The type is printed just for records with ghost data. The lines below appear for any
        // valid entry and show the record's defaults where nothing was found.
        if (r.has_ghost) {
            out << "分身種類 :" << GhostTypeName(r.ghost_type) << "\n";
        }
        out << "ファイル名：" << r.id.getFileName() << "\n";
        // One buffer serves both lines, so the date has to reach the file before the skill is
        // formatted over it.
        char line[96];
        std::snprintf(line, sizeof line, "生成日：%04d-%02d-%02d-%02d-%02d-%03d \n", r.date.getYear(), r.date.getMonth(),
                      r.date.getDay(), r.date.getHour(), r.date.getMinute(), r.date.getSecond());
        out << line;
        std::snprintf(line, sizeof line, "スキル値 : %d \n", r.skill);
        out << line << "\n";
    }
}
