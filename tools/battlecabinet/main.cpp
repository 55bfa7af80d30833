// battle_cabinet: one cabinet of a LAN battle as a program of its own, for the multi-cabinet tests
// and for a developer who wants to watch linked cabinets agree on a battle in network namespaces.
//
//   battle_cabinet ROOT GROUP PCB TOTAL [--course 1-4] [--car 1-8] [--link-seconds S] [--race]
//                  [--frame-rate 20-60] [--decide-seconds S] [--wait-rival]
//
// ROOT is the cabinet's working directory: ROOT/data the game's data tree (the generated sample
// tree will do), ROOT/save0/ifconfig.txt the address the harness gave this cabinet (in the address
// script's format); its save trees are ROOT/save0 and ROOT/save1. The link's shell commands are
// not run: they are appended to ROOT/commands.txt. The cabinet starts the link as net_cabinet
// does, waits until all TOTAL cabinets are linked, opens the game's window (under Xvfb on a PC
// without a display), stores players of its own (one per skill level 1-8, made by this cabinet,
// photo and trails on every course), takes a photo of its own player, and then plays the battle's
// screens as the play cycle runs them after the photo shot: the battle rule screen, and with
// --race the battle flow after it (the entry list, the battle race with the auto-pilot at the
// wheel, the screens after the race). Without --frame-rate the frames run as fast as the machine
// draws them, at 60 frames a second of game time; with it they are paced at that rate, as on a
// cabinet whose "FRAME_RATE" it is, so that the cabinets keep the same time however fast each
// draws (a race's cars wait for their partners' finishes only for a while of their own frames, so
// unpaced cabinets that drift apart end their races without the others' goals). With
// --decide-seconds (and without --race) the rule screen is followed by the end of the battle's
// continue screen: with 0 the player continues at once and the next play starts with the play
// cycle's wait for the partners still deciding; with S > 0 the player decides to continue S
// seconds after every partner has gone on to its next play. With --wait-rival the cabinet plays the
// developers' gathering for a LAN battle instead of the rule screen: the rival-car display, then
// the battle wait, and prints
//   wait: rival=<id> battle=<id> mask=<battle mask> course=<course> single=<1 when the play became single>
// After each screen it prints what the cabinets agreed on;
// standard output gets, in this order:
//   linked: <TOTAL> cabinets
//   own photo: <hash of image 1604>
//   no photo: <hash of the picture a photo image shows before a photo arrives>
//   fixed: mask=<participants>        once the participants are fixed and the opponent block is out
//   sent: own photo                   once this cabinet's photo has reached every partner whole
//   rule: id=<next-sequence id> frames=<frames of the screen> photo=<frames of its photo exchange>
//         raised=<1 when the screen raised the network-error request>
//         watched=<1 when the application's link watch ended the battle without that request>
//   rule images: shown=<most rule-page images live at once> left=<live after the screen>
//   agreed: mask=<participants> lead=<lead cabinet> course=<course> sound=<race sound of it>
//   previous battle: mask=<the participants the play cycle waits for after the battle>
//   slot N empty | slot N pcb=<chooser> db=<store> id=<type>-<serial>-<creator> level=<skill>
//                  car=<car> photo=<photo file>                           (seven lines, 0-6)
//   image N: <hash of the photo image N>                                  (N = 1605 .. 1615)
// and with --race, when the rule screen ended with 0, the race's own "[RACE]" lines among them
//   [RACE] the partners were ready after <frames of the start wait> frames
//   [RACE] end <play state>, rank <place>, goal time <s>, order: <grid slots by their place>
// followed by the order in which the grid slots finished, as the cabinets agree on it at the end
//   [RACE] battle over: id=<the battle flow's id> raised=<1 when the network-error request was
//         raised> watched=<1 when the application's link watch ended the battle without that
//         request>, order: <grid slots by their place>
// after which the cabinet stays on the link in the continue screen's join state until no partner
// is in the battle any more (at most the --link-seconds), as a cabinet goes on to its continue
// screen; with --decide-seconds 0
//   continue wait: id=<the wait's id> frames=<frames of the continue-wait screen>
//                  undecided=<partners still deciding at its first frame>
//                  decided=<partners decided at its last frame>
// and with --decide-seconds S > 0
//   decided: continue                 once this cabinet's player has continued
//   end
// Hashes are FNV-1a over the image's 57600 photo bytes, 16 hex digits. Exit status 0 after a
// played screen, 1 when the link or the window could not start, 2 on a bad command line; SIGTERM
// ends the cabinet through the game's own network-error path (the other cabinets go on).
#include "break_object/clBOManager.h"
#include "common/FastMath.h"
#include "common/clCSVObjectManager.h"
#include "common/clCommandRunner.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSaveSystemThread.h"
#include "common/clFileSizeManager.h"
#include "common/clGzipASync.h"
#include "common/clImageResourceManager.h"
#include "common/clLocale.h"
#include "common/clShaderManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "game/clAutoPilotInput.h"
#include "game/GameNetTargetStore.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/clLineManager.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "graphics/GLExtensions.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "main/SaveDirectories.h"
#include "common/clCreateHitData.h"
#include "network/clNet.h"
#include "network/clProtocolRecords.h"
#include "seq/SeqFlowBattle.h"
#include "seq/clSeqContinueWaitThread.h"
#include "seq/clSeqFlowApp.h"
#include "seq/clSeqGameRuleBattleThread.h"
#include "seq/clSeqWaitBattleThread.h"
#include "seq/clSeqWaitRivalCarThread.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clFiber.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"
#include "testmode/clTestMode.h"
#include "toolkit/CabinetProgram.h"
#include "toolkit/GhostStoreWriter.h"

#include <SDL/SDL.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

char const USAGE[] =
    "usage: battle_cabinet ROOT GROUP PCB TOTAL [--course 1-4] [--car 1-8] [--link-seconds S] [--race]\n"
    "                      [--frame-rate 20-60] [--decide-seconds S] [--wait-rival]\n";

// The play cycle's join state when the battle rule screen starts.
constexpr int JOIN_BATTLE_RULE = 14;
// The join states of a battle, from the rule screen to the wait at the end of the race (the
// continue screen, 27, is no longer part of it).
constexpr int JOIN_BATTLE_LAST = 28;
constexpr int JOIN_CONTINUE = 27;
// The join state of the car select, where a player who continued goes on to.
constexpr int JOIN_NEXT_PLAY = 3;
// The window, the race scene's buffers and the rival car's buffers: small, so that the software
// renderer draws quickly; what the screens draw is the in-process tests' concern.
constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 180;
constexpr int CAR_BUFFER_W = 170;
constexpr int CAR_BUFFER_H = 96;

struct stOptions {
    std::string root;
    int group = 0;
    int pcb = 0;
    int total = 0;
    int course = enGameCourseId_London;  // the player's course vote
    int car = 0;                         // 0: 1 + PCB
    int linkSeconds = 120;               // how long the other cabinets may take to link
    bool race = false;                   // the battle flow goes on after the rule screen
    int frameRate = 0;                   // frames a second, paced; 0: unpaced at 60
    int decideSeconds = -1;              // the continue after the rule screen; -1: none
    bool waitRival = false;              // the developers' rival-car display and battle wait instead
};

bool ParseInt(char const* text, int low, int high, int* value) {
    char* end = nullptr;
    long const v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// False (the reason printed) for a command line that cannot be run.
bool ParseOptions(int argc, char** argv, stOptions* options) {
    if (argc < 5) {
        std::fputs(USAGE, stderr);
        return false;
    }
    options->root = argv[1];
    if (!ParseInt(argv[2], 0, 255, &options->group) || !ParseInt(argv[4], 2, clGame::PCB_COUNT, &options->total) ||
        !ParseInt(argv[3], 0, options->total - 1, &options->pcb)) {
        std::fprintf(stderr, "battle_cabinet: GROUP 0-255, TOTAL 2-4 and PCB 0 to TOTAL-1\n%s", USAGE);
        return false;
    }
    for (int i = 5; i < argc; ++i) {
        std::string const option = argv[i];
        if (option == "--race") {
            options->race = true;
            continue;
        }
        if (option == "--wait-rival") {
            options->waitRival = true;
            continue;
        }
        bool ok = i + 1 < argc;
        char const* const value = ok ? argv[++i] : "";
        if (option == "--course") {
            ok = ok && ParseInt(value, enGameCourseId_Chicago, enGameCourseId_NewYork, &options->course);
        } else if (option == "--car") {
            ok = ok && ParseInt(value, 1, 8, &options->car);
        } else if (option == "--link-seconds") {
            ok = ok && ParseInt(value, 1, 3600, &options->linkSeconds);
        } else if (option == "--decide-seconds") {
            ok = ok && ParseInt(value, 0, 600, &options->decideSeconds);
        } else if (option == "--frame-rate") {
            // The race engine steps at 20 frames a second at the least.
            ok = ok && ParseInt(value, 20, 60, &options->frameRate);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "battle_cabinet: %s %s: not understood\n%s", option.c_str(), value, USAGE);
            return false;
        }
    }
    if (options->car == 0) {
        options->car = 1 + options->pcb;
    }
    return true;
}

volatile std::sig_atomic_t g_quit = 0;

void OnTerm(int) {
    g_quit = 1;
}

std::string Hash(std::vector<uint8_t> const& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t const b : bytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The photo bytes of a photo image; empty for an id that is not one.
std::vector<uint8_t> PhotoOf(int image) {
    std::vector<uint8_t> bytes(FOTAVI_BUFFER_SIZE);
    if (clImageResourceManager::getInstance()->getFotaviBuffer(image, bytes.data(), FOTAVI_BUFFER_SIZE) == 0) {
        return {};
    }
    return bytes;
}

// ---- the cabinet's managers --------------------------------------------------------------------

// SDL's window with OpenGL; false (the reason printed) when there is no display.
bool OpenWindow() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "battle_cabinet: no display (%s); run it under xvfb-run\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (SDL_SetVideoMode(WINDOW_W, WINDOW_H, 0, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "battle_cabinet: no OpenGL window: %s\n", SDL_GetError());
        return false;
    }
    std::string message;
    if (!InitGLExtensions(message)) {
        std::fprintf(stderr, "battle_cabinet: %s\n", message.c_str());
        return false;
    }
    return true;
}

// What the play screens find on a cabinet, over the data tree in the working directory. The link
// must exist already (the application's watchers read it); place is where it was put.
void CreateManagers(clTestMode::stLinkPlace const& place) {
    SCREEN_W = 1360;
    SCREEN_H = 768;
    SCREEN_REAL_W = SCREEN_RENDER_W = WINDOW_W;
    SCREEN_REAL_H = SCREEN_RENDER_H = WINDOW_H;
    new clRenderState();
    new clMatrixStack();
    clAppSystem::create();
    // Frames run as fast as the machine draws them unless a frame rate is asked for: the screens
    // count frames, the link counts time.
    clAppSystem::getInstance()->setFrameControl(false);
    new clConfig();
    mmCreateTextureControler();
    new clShaderManager();
    new clFileSizeManager();
    new clCSVObjectManager(64);
    new clFileCacheManager();
    clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    clInputDevice::create();
    clMenuInput::create();
    // The settings store pushes its link identity on construction: it must be this cabinet's, not
    // the factory cabinet 1 of 1 that a fresh save tree holds.
    new clTestMode(place);
    new clDrawManager();
    for (emFrameBufferID const id : {FBO_MENU_CAR, FBO_MENU_CAR_BACK}) {
        stFrameBufferObjectParam param = *GetFramBufferObjectParam(id);
        param.width = CAR_BUFFER_W;
        param.height = CAR_BUFFER_H;
        SetFramBufferObjectParam(id, param);
    }
    for (emFrameBufferID const id : {FBO_SCENE, FBO_POST}) {
        stFrameBufferObjectParam param = *GetFramBufferObjectParam(id);
        param.width = SCREEN_RENDER_W;
        param.height = SCREEN_RENDER_H;
        SetFramBufferObjectParam(id, param);
    }
    new clFrameBufferObjectManager();
    new clCarFBOManager();
    new clGraphics();
    new clApplication();  // with the play state and the ghost choice
    // The link is serviced by time, as the game's start sets it: a partner's status lives for a
    // number of link updates, and a cabinet that updated its link with every unpaced frame (a
    // screen with nothing to draw runs a thousand a second) would outlive a partner's statuses
    // between two of its broadcasts, drop it from the link and make that partner drop this one.
    clApplication::getInstance()->SetUseSyncSystems(true);
}

// Paces the frames at rate frames a second, as a cabinet whose configuration sets that rate; 0
// leaves them unpaced. False when the configuration does not let the rate be set.
bool PaceFrames(int rate) {
    if (rate == 0) {
        return true;
    }
    clAppSystem& system = *clAppSystem::getInstance();
    system.setFrameRate(rate);
    system.setFrameControl(true);
    return system.getFrameRate() == rate;
}

void DestroyManagers() {
    clApplication::destroyInstance();
    clGraphics::destroyInstance();
    clCarFBOManager::destroyInstance();
    teSingleton<clFrameBufferObjectManager>::destroyInstance();
    clShadowManager::destroyInstance();
    clLightControl::destroyInstance();
    teSingleton<clDrawManager>::destroyInstance();
    clMMVIEW::active = nullptr;
    clTestMode::destroyInstance();
    clMenuInput::destroyInstance();
    clInputDevice::destroyInstance();
    clImageResourceManager::destroyInstance();
    clFileCacheManager::destroyInstance();
    clCSVObjectManager::destroyInstance();
    clFileSizeManager::destroyInstance();
    clShaderManager::destroyInstance();
    mmDestoryTextureControler();
    teSingleton<clConfig>::destroyInstance();
    clAppSystem::destroy();
    teSingleton<clMatrixStack>::destroyInstance();
    teSingleton<clRenderState>::destroyInstance();
}

// ---- the cabinet's own players -----------------------------------------------------------------

// A stored player of this cabinet per skill level 1-8, with a whole photo and trails on every
// course, allowed to race as a ghost: what the battle's opponent draw chooses from.
void StoreOwnPlayers(clGhostManager& store, int pcb) {
    for (int level = 1; level <= 8; ++level) {
        int const serial = 100 * (pcb + 1) + level;
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId{clGhostId::TYPE_PPL, serial, pcb};
        record.m_pin = nsToolkit::PinOfSerial(serial);
        record.m_photo.m_active = true;
        record.m_history.m_car = static_cast<int8_t>(1 + serial % 8);
        for (auto& trail : record.m_trail) {
            trail.m_skill = static_cast<int8_t>(level);
        }
        nsToolkit::WritePinPlayer(store, record, FOTAVI_BUFFER_SIZE, 64);
    }
}

// The play state the play cycle leaves before the battle rule screen: a battle entered, the
// player's car and course vote published, this cabinet's photo taken, join state 14.
void EnterBattle(stOptions const& options, clNet& net) {
    clGame& game = *clGame::getInstance();
    game.ClearAll(1, options.course);
    game.m_own_pcb = options.pcb;
    game.m_mode = enGameMode_Battle;
    game.m_course = options.course;
    stGamePlayer& own = game.m_entry[static_cast<size_t>(options.pcb)];
    own.m_player = 1;
    own.m_car_id = options.car;
    own.m_transmission = enGameTransmission_AT;
    // Even cabinets play with the race sound on, odd ones without: the lead cabinet's setting wins.
    for (int slot = 0; slot < 4; ++slot) {
        game.SetRaceSound(slot, options.pcb % 2 == 0 ? 1 : 0);
    }
    std::vector<uint8_t> const photo = nsToolkit::PlayerFileContent(9000 + options.pcb, 1, FOTAVI_BUFFER_SIZE);
    clImageResourceManager::getInstance()->setFotaviBuffer(1604, photo.data(), static_cast<int>(photo.size()));
    net.setPlay(true);
    net.setSingle(false);
    net.setBattleEntry(true);
    net.setCourse(static_cast<unsigned char>(options.course));
    net.setJoinCarId(options.car);
    game.m_scene = JOIN_BATTLE_RULE;
    net.setJoinState(JOIN_BATTLE_RULE);
    net.setBattle(true);
}

// Steps the link until every cabinet is linked, playing, entered in the battle and at join state
// 14 or beyond: then every cabinet's rule screen counts every other one among the entrants (a
// partner that started its screen first keeps its entry until all have reached join state 15).
// False when the time ran out, the link failed or a stop was asked for.
bool WaitForPartners(clNet& net, int total, std::chrono::seconds limit) {
    int const all = (1 << total) - 1;
    auto const end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && g_quit == 0 && !net.hasFailed()) {
        net.update();
        bool ready = (net.getConnectFlag() & all) == all;
        for (int pcb = 0; pcb < total && ready; ++pcb) {
            ready = pcb == net.getPcbId() ||
                    (net.isPlay(pcb) && net.isBattleEntry(pcb) && net.getJoinState(pcb) >= JOIN_BATTLE_RULE);
        }
        if (ready) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// After its battle a cabinet goes on to its continue screen and stays on the link: a partner still
// racing, or in its screens after the race, must not see it vanish (it would take that for a lost
// link). Publishes the continue screen's join state until no partner the link finds shows a join
// state of the battle, at most `limit`.
void StayLinkedWhilePartnersBattle(clNet& net, int total, std::chrono::seconds limit) {
    net.setJoinState(JOIN_CONTINUE);
    auto const end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && g_quit == 0) {
        net.update();
        bool battling = false;
        for (int pcb = 0; pcb < total && !battling; ++pcb) {
            int const state = net.getJoinState(pcb);
            battling = pcb != net.getPcbId() && net.isFound(pcb) && state >= JOIN_BATTLE_RULE &&
                       state <= JOIN_BATTLE_LAST && state != JOIN_CONTINUE;
        }
        if (!battling) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// ---- the screens -------------------------------------------------------------------------------

// The live images of the rule pages' image group.
int LiveRuleImages() {
    clImageResourceManager const& images = *clImageResourceManager::getInstance();
    int live = 0;
    for (int id = 1; id < images.getFileCount(); ++id) {
        bool const rule = images.chkValidedFileID(id) &&
                          images.getScene(id) == static_cast<nsImage::emSceneID>(clSeqGameRuleBattleThread::RULE_IMAGE_GROUP);
        live += rule && images.isLive(id) ? 1 : 0;
    }
    return live;
}

// A stop mid-battle leaves the battle as a lost link would.
void PassStopOn() {
    if (g_quit != 0) {
        clApplication::getInstance()->m_force_link_error = true;
    }
}

// Passes a stop on to the battle flow after the rule screen, once a frame.
class clStopWatch : public clFiber {
public:
    void Run(void*) {
        for (;;) {
            PassStopOn();
            Yield();
        }
    }
};

// What the watch below saw of the battle rule screen. Kept outside the watching fiber, which the
// application kills with every other fiber when it ends a battle.
struct stRuleRecord {
    int frames = 0;       // the screen's turns
    int photoFrames = 0;  // the frames of its photo exchange
    int lead = -1;
    int ruleImages = 0;   // the most rule-page images live at once
    bool fixed = false;
    bool sent = false;
};

// The live screen of type T among the fiber slots, null when none runs.
template <typename T>
T const* LiveScreenOf() {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot& slot = fibers.Slot(i);
        if (auto const* const screen = slot.isAlive() ? dynamic_cast<T const*>(slot.object) : nullptr) return screen;
    }
    return nullptr;
}

// Watches the battle rule screen from the first fiber slot, so that it sees the screen's state
// after every one of its turns. Says when the participants are fixed (this cabinet's opponent
// block is out) and when this cabinet's own photo has gone out whole, so that a test knows when to
// cut a cabinet off.
class clRuleWatch : public clFiber {
public:
    void Run(void* argument) {
        stRuleRecord& record = *static_cast<stRuleRecord*>(argument);
        for (;;) {
            if (auto const* const rule = LiveScreenOf<clSeqGameRuleBattleThread>()) Watch(*rule, record);
            PassStopOn();
            Yield();
        }
    }

private:
    static void Watch(clSeqGameRuleBattleThread const& rule, stRuleRecord& record) {
        clGame const& game = *clGame::getInstance();
        clNet const& net = *clNet::getInstance();
        int const own = game.m_own_pcb;
        ++record.frames;
        record.photoFrames = rule.GetPhotoFrames();
        record.lead = rule.GetLead();
        record.ruleImages = std::max(record.ruleImages, LiveRuleImages());
        if (!record.fixed && game.m_scene >= 16 && net.getNextExtract(own) == 1) {
            record.fixed = true;
            std::printf("fixed: mask=%d\n", game.m_battle_bits);
            std::fflush(stdout);
        }
        stNetFaceData const face = net.getFaceData(own);
        bool const past = face.getSequence() == 255 || (face.get8(0) != own && face.get8(0) != 255);
        if (!record.sent && record.photoFrames > 0 && past) {
            record.sent = true;
            std::printf("sent: own photo\n");
            std::fflush(stdout);
        }
    }
};

void ReapFibers() {
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int pass = 0; pass < 6 && fibers.GetMember() != 0; ++pass) {
        fibers.KillAll();
        fibers.Run();
    }
}

// The battle rule screen, then what it agreed on.
int PlayRuleScreen() {
    clApplication& application = *clApplication::getInstance();
    stRuleRecord record;
    application.m_fibers.Launch<clRuleWatch>(&record);
    int const id = SeqGameRuleBattle();
    bool const raised = application.m_force_link_error;
    // The screen's destructor keeps the photos that arrived whole.
    ReapFibers();
    clGame const& game = *clGame::getInstance();
    int const sound = game.m_course >= 1 && game.m_course <= 4 ? game.GetRaceSound(game.m_course - 1) : -1;
    std::printf("rule: id=%d frames=%d photo=%d raised=%d watched=%d\n", id, record.frames, record.photoFrames,
                raised ? 1 : 0, application.m_battle_aborted && !raised ? 1 : 0);
    std::printf("rule images: shown=%d left=%d\n", record.ruleImages, LiveRuleImages());
    std::printf("agreed: mask=%d lead=%d course=%d sound=%d\n", game.m_battle_bits, record.lead, game.m_course, sound);
    std::printf("previous battle: mask=%d\n", game.m_battle_bits_old);
    nsToolkit::PrintOpponentSlots(*clGhost::getInstance());
    for (int image = 1605; image <= 1615; ++image) {
        std::vector<uint8_t> const photo = PhotoOf(image);
        std::printf("image %d: %s\n", image, Hash(photo).c_str());
    }
    std::fflush(stdout);
    return id;
}

// The developers' gathering for a LAN battle: the rival-car display, then the battle wait; what
// they settled.
void PlayWaitScreens() {
    int const rival = SeqWaitRivalCar();
    ReapFibers();
    int const battle = SeqWaitBattle();
    ReapFibers();
    clGame const& game = *clGame::getInstance();
    std::printf("wait: rival=%d battle=%d mask=%d course=%d single=%d\n", rival, battle, game.m_battle_bits,
                game.m_course, game.m_mode == enGameMode_Single ? 1 : 0);
    std::fflush(stdout);
}

// What the race needs beyond the rule screen, as the game's start makes it: the model and motion
// pools, the course's ground files, the trail writer's compressor and the course object tables.
// False (the reason printed) when a ground file cannot be used.
bool CreateRaceManagers() {
    fastmath_init();
    clModel::initPool(256);
    clMotion::initPool(128);
    new clLocale();
    new clGzipASync();
    new clCreateHitData();
    std::string error;
    if (!clCreateHitData::getInstance()->Load(&error)) {
        std::fprintf(stderr, "battle_cabinet: %s\n", error.c_str());
        return false;
    }
    clBOManager::Initialize();
    clLineManager::Initialize();
    return true;
}

void DestroyRaceManagers() {
    clCreateHitData::destroyInstance();
    clGzipASync::destroyInstance();
    clLocale::destroyInstance();
}

// The battle flow as the play cycle runs it after a rule screen that ended with 0: the entry list,
// then the battle race with the auto-pilot driving (unless the environment already chose a pace),
// then the screens after the race; the flow's id.
int PlayBattle() {
    setenv(clAutoPilotInput::ENVIRONMENT, "1", 0);
    clApplication& application = *clApplication::getInstance();
    application.m_fibers.Launch<clStopWatch>();
    int const id = SeqFlowBattle();
    bool const raised = application.m_force_link_error;
    ReapFibers();
    // The goal times stay with the engine after it ended: by now every partner's finish has
    // reached this cabinet, unless the battle ended before.
    std::printf("[RACE] battle over: id=%d raised=%d watched=%d, %s\n", id, raised ? 1 : 0,
                application.m_battle_aborted && !raised ? 1 : 0, FormatRaceGridOrder(RaceGridOrder()).c_str());
    std::fflush(stdout);
    return id;
}

// What the watch below saw of the continue-wait screen.
struct stWaitRecord {
    int frames = 0;
    int undecided = -1;  // partners still deciding at the screen's first frame
    int decided = -1;    // partners decided at its last frame
};

// Partners of the battle just played, each counted once: still deciding, or decided.
void CountPartners(int* undecided, int* decided) {
    clNet const& net = *clNet::getInstance();
    clGame const& game = *clGame::getInstance();
    *undecided = 0;
    *decided = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb == game.m_own_pcb || (game.m_battle_bits & (1u << pcb)) == 0 || !net.isFound(pcb)) continue;
        bool const done = net.isBattleEntry(pcb) || net.getBattlePcbBitOld(pcb) == 0;
        ++(done ? *decided : *undecided);
    }
}

// Watches the continue-wait screen from the first fiber slot, once a frame.
class clContinueWaitWatch : public clFiber {
public:
    void Run(void* argument) {
        stWaitRecord& record = *static_cast<stWaitRecord*>(argument);
        for (;;) {
            if (LiveScreenOf<clSeqContinueWaitThread>() != nullptr) {
                int undecided = 0;
                int decided = 0;
                CountPartners(&undecided, &decided);
                if (record.frames++ == 0) record.undecided = undecided;
                record.decided = decided;
            }
            Yield();
        }
    }
};

// The player continued at once: the next play begins, and the play cycle waits for the partners
// still deciding.
void ContinueAtOnce(clNet& net) {
    clGame& game = *clGame::getInstance();
    game.m_scene = JOIN_NEXT_PLAY;
    net.setJoinState(JOIN_NEXT_PLAY);
    stWaitRecord record;
    clApplication::getInstance()->m_fibers.Launch<clContinueWaitWatch>(&record);
    int const id = SeqFlowWaitForLastBattle();
    ReapFibers();
    std::printf("continue wait: id=%d frames=%d undecided=%d decided=%d\n", id, record.frames, record.undecided,
                record.decided);
    std::fflush(stdout);
}

bool AnyPartnerIn(clNet const& net, int total, bool (*in)(int state)) {
    for (int pcb = 0; pcb < total; ++pcb) {
        if (pcb != net.getPcbId() && net.isFound(pcb) && in(net.getJoinState(pcb))) return true;
    }
    return false;
}

// What the countdown below is told: the seconds it counts after every partner has gone on to its
// next play, the cabinets of the link.
struct stCountdown {
    int seconds = 0;
    int total = 0;
};

// The player is still counting down on the continue screen until every partner has gone on to its
// next play, then for the given seconds more, then continues; the screen stays on the link until
// the partners have left it. A fiber, so that its frames, and with them the link's updates, run as
// a partner's do.
class clContinueCountdown : public clFiber {
public:
    void Run(void* argument) {
        stCountdown const& countdown = *static_cast<stCountdown const*>(argument);
        clNet& net = *clNet::getInstance();
        net.setJoinState(JOIN_CONTINUE);
        while (g_quit == 0 && AnyPartnerIn(net, countdown.total, [](int state) { return state != JOIN_NEXT_PLAY; })) {
            Yield();
        }
        auto const decide = std::chrono::steady_clock::now() + std::chrono::seconds(countdown.seconds);
        while (g_quit == 0 && std::chrono::steady_clock::now() < decide) {
            Yield();
        }
        net.setBattleEntry(true);
        std::printf("decided: continue\n");
        std::fflush(stdout);
        while (g_quit == 0 && AnyPartnerIn(net, countdown.total, [](int) { return true; })) {
            Yield();
        }
        clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
    }
};

void ContinueLater(int total, int seconds) {
    stCountdown countdown{seconds, total};
    RunScreen<clContinueCountdown>("continue countdown", stScreenLoading{}, &countdown);
    ReapFibers();
}

}  // namespace

int main(int argc, char** argv) {
    stOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGTERM, OnTerm);
    std::signal(SIGINT, OnTerm);
    clCommandRunner::Install(std::make_unique<nsToolkit::clFileCommandRunner>(options.root + "/commands.txt"));
    if (::chdir(options.root.c_str()) != 0) {
        std::fprintf(stderr, "battle_cabinet: cannot enter %s\n", options.root.c_str());
        return 1;
    }
    CreateSaveDirectories();
    new clFileSaveSystemThread();
    // As on a cabinet, the link hands received players to the play state and the ghost store.
    clGameNetTargetStore const targetStore;
    auto store = std::make_unique<clGhostManager>();
    store->load();
    store->removeUnuseData();
    StoreOwnPlayers(*store, options.pcb);

    // The cabinet's own time-outs: a cabinet that loads its cars' files may be silent for a few
    // seconds, which the short ones of the link tests would take for a dead link. A killed cabinet
    // is still seen at once: its connections close.
    clNet::stConfig config;
    config.root = options.root;
    auto net = std::make_unique<clNet>(config);
    net->setGroup(options.group);
    net->setPcbId(options.pcb);
    net->setTotalMachine(options.total);
    net->setInterfaceAddress();
    net->start();
    net->setAllowAll();

    int status = 1;
    if (!OpenWindow()) {
        std::fprintf(stderr, "battle_cabinet: the window could not be opened\n");
    } else {
        CreateManagers(clTestMode::stLinkPlace{options.pcb + 1, options.total, options.group});
        EnterBattle(options, *net);
        if (!PaceFrames(options.frameRate)) {
            std::fprintf(stderr, "battle_cabinet: the frame rate cannot be set: the configuration turns "
                                 "\"USE_SYNC_CONTROL\" off\n");
        } else if (options.race && !CreateRaceManagers()) {
            std::fprintf(stderr, "battle_cabinet: the race cannot be built here\n");
        } else if (!WaitForPartners(*net, options.total, std::chrono::seconds(options.linkSeconds))) {
            std::fprintf(stderr, "battle_cabinet: %s\n",
                         net->hasFailed() ? "the link could not start; a second cabinet on one host needs a network "
                                            "namespace of its own (scripts/cabinets.sh makes them)"
                                          : "the other cabinets did not link");
        } else {
            std::printf("linked: %d cabinets\n", options.total);
            std::printf("own photo: %s\n", Hash(PhotoOf(1604)).c_str());
            clFotaviImageResourceManager& photos = clImageResourceManager::getInstance()->fotavi();
            std::vector<uint8_t> const none(photos.NoDataPicture(), photos.NoDataPicture() + FOTAVI_BUFFER_SIZE);
            std::printf("no photo: %s\n", Hash(none).c_str());
            std::fflush(stdout);
            // The battle's screens in the play cycle's order; the entry list and the race follow the
            // rule screen when it ends with 0.
            int const ruleId = options.waitRival ? -1 : PlayRuleScreen();
            if (options.waitRival) {
                PlayWaitScreens();
            } else if (ruleId == 0 && options.race) {
                PlayBattle();
                StayLinkedWhilePartnersBattle(*net, options.total, std::chrono::seconds(options.linkSeconds));
            } else if (ruleId == 0 && options.decideSeconds == 0) {
                ContinueAtOnce(*net);
            } else if (ruleId == 0 && options.decideSeconds > 0) {
                ContinueLater(options.total, options.decideSeconds);
            }
            status = 0;
        }
        ReapFibers();
        DestroyManagers();
        DestroyRaceManagers();
    }
    std::printf("end\n");
    std::fflush(stdout);
    net.reset();
    clNet::sm_instance = nullptr;
    store.reset();
    clGhostManager::sm_instance = nullptr;
    clFileSaveSystemThread::destroyInstance();
    SDL_Quit();
    return status;
}
