/*
 * Runs the life of the game process: options and developer switches are checked first, then come
 * configuration, video, managers and the game flow. The managers are singletons, so the steps here
 * pass little to each other and depend on being called in order instead. Screen sizes must be
 * known before the frame buffer table and the window are set up, and the managers start only once
 * there is a GL context. From the creation of clAppSystem on, each return from GameMain goes
 * through Shutdown and prints the closing line.
 */
#include "main/GameMain.h"

#include "audio/clAudio.h"
#include "audio/clAudioEnvSound.h"
#include "break_object/clBOManager.h"
#include "common/ConfigFileReport.h"
#include "common/FastMath.h"
#include "common/clCommandRunner.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSaveSystemThread.h"
#include "common/clFileSizeManager.h"
#include "common/clGzipASync.h"
#include "common/clImageResourceManager.h"
#include "common/clLocale.h"
#include "common/clShaderManager.h"
#include "common/Rand.h"
#include "data/sprite/clImageVariantSwitch.h"
#include "data/sprite/sprite_data.h"
#include "system/clPerformanceMonitor.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "effects/clCarFBOManager.h"
#include "game/clLineManager.h"
#include "graphics/GLExtensions.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "game/GameNetTargetStore.h"
#include "game/ghost/clGhostManager.h"
#include "main/EngineHooks.h"
#include "main/FrameBufferParams.h"
#include "main/SaveDirectories.h"
#include "main/clDisplayLoss.h"
#include "main/SdlAttributes.h"
#include "main/clCommandLine.h"
#include "common/clCreateHitData.h"
#include "main/clMenuControl.h"
#include "network/clNet.h"
#include "seq/SeqFlowMain.h"
#include "seq/clDebugSeqOption.h"
#include "seq/clFreeRunOption.h"
#include "game/clAtractGame.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clConsole.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/clStopSignals.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr char SHUTDOWN_LINE[] = "[MAIN] shutdown finished";

// Constructs a manager, printing the text of a standard exception instead of passing it on.
template <typename Create>
void CreateReporting(Create create) {
    // Start-up goes on after a printed failure, so later code has to expect that the object may be
    // absent. Anything thrown that is not a std::exception still passes through.
    try {
        create();
    } catch (std::exception const& error) {
        std::printf("%s\n", error.what());
    }
}

// The result of new is dropped, so T has to register itself during construction for getInstance to
// find it. The object then lives until Shutdown calls its destroyInstance.
template <typename T>
void CreateUnlessExists() {
    if (T::getInstance() == nullptr) {
        new T();
    }
}

// Copies three separate pairs: REAL is the window given to SDL_SetVideoMode, RENDER sizes the
// scene, post and blur buffers, and the plain pair sizes the sequence and menu buffers.
void SetScreenSizes(clConfig const& config) {
    SCREEN_REAL_W = config.VIDEO_XSIZE;
    SCREEN_REAL_H = config.VIDEO_YSIZE;
    SCREEN_RENDER_W = config.RENDER_3D_XSIZE;
    SCREEN_RENDER_H = config.RENDER_3D_YSIZE;
    SCREEN_W = config.MAIN_XSIZE;
    SCREEN_H = config.MAIN_YSIZE;
}

// After SDL's own message about a video that did not start: without any display, how to run.
void SayWhenThereIsNoDisplay() {
    char const* const display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, just like an unset one.
    if (display == nullptr || display[0] == '\0') {
        std::fprintf(stderr,
                     "[MAIN] no display: start the game with \"bash scripts/run.sh\", which plays on a virtual "
                     "display when there is none, or on a virtual display of your own (xvfb-run -a ./a.elf)\n");
    }
}

// SDL with the OpenGL attributes and the video mode; false (the message printed) on failure.
bool StartVideo(clConfig const& config, clCommandLine const& options) {
    // The game draws through X; without a display SDL would otherwise fall back to a text-mode
    // driver that leaves the terminal in another screen mode.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    Uint32 systems = SDL_INIT_VIDEO;
    // AddInputDevices tests the same switch before it adds the joypad, so the joystick subsystem
    // is up whenever that device is asked for.
    if (config.USE_KEY_PAD_BOARD_DEVICE) {
        systems |= SDL_INIT_JOYSTICK;
    }
    if (SDL_Init(systems) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        SayWhenThereIsNoDisplay();
        return false;
    }
    // SDL opened the display and installed its own handler for its loss; ours takes over.
    clDisplayLoss::Install();
    // SDL uses these values when it creates the context, so they must be set before
    // SDL_SetVideoMode. A refused attribute is only reported, and the start goes on without it.
    for (stSdlAttribute const& row : SdlAttributes(config.USE_DEPTH_16BIT, options.isNoSync())) {
        if (SDL_GL_SetAttribute(row.attribute, row.value) != 0) {
            std::fprintf(stderr, "Unable to SDL_GL_SetAttribute(%s, %d): %s\n", row.name,
                         row.value, SDL_GetError());
        }
    }
    Uint32 const flags = VideoModeFlags(options.isFullScreen());
    // The 0 for bits per pixel lets SDL take the depth of the current display.
    if (SDL_SetVideoMode(SCREEN_REAL_W, SCREEN_REAL_H, 0, flags) == nullptr) {
        std::fprintf(stderr, "Unable to SDL_SetVideoMode(%d, %d, %d, %x) : %s\n", SCREEN_REAL_W,
                     SCREEN_REAL_H, 0, flags, SDL_GetError());
        SayWhenThereIsNoDisplay();
        return false;
    }
    // Both this query and the extension set-up below need the current context that
    // SDL_SetVideoMode has just made.
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    SDL_WM_SetCaption(options.getProgramName().c_str(), options.getProgramName().c_str());
    SDL_ShowCursor(SDL_DISABLE);
    std::string message;
    if (!InitGLExtensions(message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    return true;
}

// Starts the board and registers its signal function with the signal service, which must exist by
// now. The holder stays reachable through getInstance, and StopBoardSupport uses that to undo
// these steps.
void StartBoardSupport(clConfig const& config) {
    clSystemQ7::init(config.USE_JAMMA_DEVICE, false);
    auto* const holder = new clSignalSystemQ7(config.USE_JAMMA_DEVICE);
    // The record is reset before its address is given away. The service receives pointers into the
    // holder, to the record and to its key, so the holder must outlive the registration.
    holder->m_record = clSignalSystemQ7::stRecord{};
    clSystemQ7::execFirstStep();
    clSignalService::getInstance()->add(&clSignalSystemQ7::signalFunction, &holder->m_record,
                                        &holder->m_record.key);
}

// Undoes StartBoardSupport. Without a holder the board was never started, for example when the
// video failed, and clSystemQ7::final is not called either.
void StopBoardSupport() {
    clSignalSystemQ7* const holder = clSignalSystemQ7::getInstance();
    if (holder == nullptr) {
        return;
    }
    clSignalService* const board = clSignalService::getInstance();
    int const key = holder->m_record.key;
    // A negative key means there is no registration to lock or remove; the board is then closed
    // directly.
    if (board != nullptr && key >= 0) {
        // The board is closed while its key is locked, and the registration goes before the
        // holder, because the service was given pointers into that holder's record.
        board->lockFromKey(key);
        clSystemQ7::final();
        board->unlockFromKey(key);
        board->del(key);
    } else {
        clSystemQ7::final();
    }
    clSignalSystemQ7::destroyInstance();
}

// Needs clInputDevice::create to have run, as the instance is used without a null check, and
// StartBoardSupport too, since the I/O board is added only if the board is flagged as present and
// reports no error.
void AddInputDevices(clConfig const& config) {
    clInputDevice* const input = clInputDevice::getInstance();
    if (config.USE_KEY_PAD_BOARD_DEVICE) {
        input->addDevice(clInputDevice::DEVICE_JOYPAD);
        input->addDevice(clInputDevice::DEVICE_KEYBOARD);
    }
    input->addDevice(clInputDevice::DEVICE_TEN_KEY);
    if (clSystemQ7::sm_jamma_flag && !clSystemQ7::isError()) {
        input->addDevice(clInputDevice::DEVICE_IO_BOARD);
    }
}

// Everything after the video mode up to the game flow; false (the message printed) when a
// ground file cannot be used.
bool StartManagers(clConfig const& config) {
    mmCreateTextureControler();
    clModel::initPool(256);
    clMotion::initPool(128);

    CreateUnlessExists<clLocale>();
    CreateUnlessExists<clPerformanceMonitor>();
    CreateUnlessExists<clDrawManager>();
    CreateUnlessExists<clFrameBufferObjectManager>();
    CreateUnlessExists<clShaderManager>();
    CreateUnlessExists<clRenderState>();
    CreateUnlessExists<clMatrixStack>();
    CreateUnlessExists<clFileSizeManager>();
    CreateUnlessExists<clFileCacheManager>();
    CreateUnlessExists<clFileSaveSystemThread>();
    CreateUnlessExists<clCarFBOManager>();
    if (clCSVObjectManager::getInstance() == nullptr) {
        new clCSVObjectManager(64);
    }
    CreateUnlessExists<clGzipASync>();

    clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    // A standard exception from this constructor is printed and the remaining managers are still
    // made.
    CreateReporting([] { CreateUnlessExists<clGraphics>(); });
    clInputDevice::create();
    clSignalService::create();
    CreateUnlessExists<clGhostManager>();

    new clCreateHitData();
    std::string error;
    // Failure here leaves the later managers unmade. GameMain then skips the game flow, still
    // calls Shutdown and returns 1.
    if (!clCreateHitData::getInstance()->Load(&error)) {
        std::printf("[MAIN] %s\n", error.c_str());
        return false;
    }

    // The last argument replaces a TZ that is already set, and tzset makes the C library take it
    // up, so local time equals UTC from here on.
    setenv("TZ", "UTC", 1);
    tzset();
    // Copies the hardware clock into the system clock before the test mode and the managers after
    // it are constructed.
    clCommandRunner::Execute("su -c 'hwclock --hctosys'");

    CreateReporting([] {
        CreateUnlessExists<clTestMode>();
    });
    clConsole::Init();
    CreateUnlessExists<clMenuControl>();
    // Comes before AddInputDevices, which asks for the board's state to decide on the I/O board;
    // the sleep puts at least a second between the board's first step and that question, unless a
    // signal cuts it short.
    StartBoardSupport(config);
    sleep(1);

    CreateUnlessExists<clCameraDeviceManager>();
    clDrawError::create();
    clCoinErrorProc::create();
    if (clAtractGame::getInstance() == nullptr) {
        new clAtractGame(Rand::Get(0, 2));
    }
    clBOManager::Initialize();
    clLineManager::Initialize();
    AddInputDevices(config);
    CreateUnlessExists<clCoin>();
    // The store was made before the coin counter: its costs reach the counter only now.
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        // The test is needed because clTestMode is made through CreateReporting and may have
        // failed to construct.
        testMode->PushCoinSettings();
    }
    return true;
}

// Also runs after a partial start: with bad screen sizes or a failed video most of these objects
// were never made, so each call has to accept a missing instance. The order is not simply the
// reverse of creation; keep the dependencies noted below when moving a line.
void Shutdown() {
    clAtractGame::destroyInstance();
    clCoin::destroyInstance();
    clCameraDeviceManager::destroyInstance();
    // Must come before the signal service is destroyed, because it locks and removes its
    // registration there.
    StopBoardSupport();
    clMenuControl::destroyInstance();
    clConsole::Quit();
    clCreateHitData::destroyInstance();
    clGhostManager::destroyInstance();
    clSignalService::destroyInstance();
    clInputDevice::destroyInstance();
    clGraphics::destroyInstance();
    clFileSaveSystemThread::destroyInstance();
    clFileCacheManager::destroyInstance();
    clFileSizeManager::destroyInstance();
    clImageResourceManager::destroyInstance();
    // The GL context still exists at this point, since GameMain calls SDL_Quit only after
    // Shutdown, so managers that own GL objects can still delete them.
    clShaderManager::destroyInstance();
    clCSVObjectManager::destroyInstance();
    clCarFBOManager::destroyInstance();
    clFrameBufferObjectManager::destroyInstance();
    clDrawManager::destroyInstance();
    clPerformanceMonitor::destroyInstance();
    mmDestoryTextureControler();
    clGzipASync::destroyInstance();
    clCoinErrorProc::destroyInstance();
    clDrawError::destroyInstance();
    nsAudio::clAudioEnvSound::destroyInstance();
    nsAudio::clAudio::destroyInstance();
    clNet::destroyInstance();
    clTestMode::destroyInstance();
    clMatrixStack::destroyInstance();
    clRenderState::destroyInstance();
    // Ends the object behind GameMain's config reference, which must not be read after Shutdown.
    clConfig::destroyInstance();
    clLocale::destroyInstance();
    clAppSystem::destroy();
}

}  // namespace

// Returns 0 after the usage text or a run of the game flow, 1 when the screen sizes, the video or
// the ground data fail, and 2 for a malformed developer switch. An exception out of the flow is
// printed and leaves the status at 0.
int GameMain(int argc, char** argv) {
    clCommandLine const options(argc, argv);
    for (std::string const& arg : options.getUnknown()) {
        std::printf("%s\n", clCommandLine::UnknownLine(arg).c_str());
    }
    if (options.isUsageWanted()) {
        for (auto const& line : clCommandLine::UsageLines()) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }

    // A malformed developer switch ends the start before anything is written.
    clFreeRunOption freeRun;
    std::string freeRunError;
    // Only the validity matters here: a negative result means malformed, and the parsed options
    // are not used further in this function.
    if (clFreeRunOption::FromEnvironment(&freeRun, &freeRunError) < 0) {
        std::fprintf(stderr, "%s\n", freeRunError.c_str());
        return 2;
    }
    std::string debugSeqError;
    if (clDebugSeqOption::FromEnvironment(&debugSeqError) == clDebugSeqOption::MALFORMED) {
        std::fprintf(stderr, "%s\n", debugSeqError.c_str());
        return 2;
    }

    // From here on SIGINT and SIGTERM end the game through its normal shutdown.
    clStopSignals const stopSignals;
    // The link's player transfer reaches the play state and the ghost store through it.
    clGameNetTargetStore const targetStore;
    CreateSaveDirectories();
    // Restores the listed image names when it goes, after everything that used them.
    auto imageNames = std::make_unique<clImageVariantSwitch>(ImageFileList, IMAGE_FILE_COUNT);
    fastmath_init();

    clAppSystem::create();
    InstallEngineHooks();
    CreateUnlessExists<clConfig>();
    if (std::string const report = ConfigFileReport(); !report.empty()) {
        std::printf("%s\n", report.c_str());
    }
    clConfig const& config = *clConfig::getInstance();
    std::string sizeError;
    // Checked before SetScreenSizes, so refused sizes never reach the globals. SDL has not been
    // started yet, which is why this exit has no SDL_Quit.
    if (!config.checkScreenSizes(&sizeError)) {
        std::printf("[MAIN] %s\n", sizeError.c_str());
        Shutdown();
        std::printf("%s\n", SHUTDOWN_LINE);
        return 1;
    }
    SetScreenSizes(config);
    // Has to follow SetScreenSizes, whose globals it reads, and precede StartManagers, which makes
    // the frame buffer manager; the table refuses changes after that.
    ApplyFrameBufferSizes(config.USE_SCENE_STENCIL);

    CreateReporting([] { CreateUnlessExists<clNet>(); });
    CreateUnlessExists<nsAudio::clAudio>();
    CreateUnlessExists<nsAudio::clAudioEnvSound>();

    if (!StartVideo(config, options)) {
        Shutdown();
        SDL_Quit();
        std::printf("%s\n", SHUTDOWN_LINE);
        return 1;
    }

    int status = 0;
    if (StartManagers(config)) {
        // Catching here lets a failed game flow still reach Shutdown and give the display back.
        try {
            SeqFlowMain();
        } catch (std::exception const& error) {
            std::printf("%s\n", error.what());
        }
    } else {
        status = 1;
    }

    Shutdown();
    // Released explicitly once Shutdown has destroyed the image manager, which was created from
    // the same list.
    imageNames.reset();
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Quit();
    std::printf("%s\n", SHUTDOWN_LINE);
    return status;
}
