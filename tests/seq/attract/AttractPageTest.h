#pragma once

#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clSpriteManager.h"
#include "data/anime/sprite_anime_data.h"
#include "datagen/AttractPagesSample.h"
#include "game/clGame.h"
#include "network/NetCabinet.h"
#include "network/clNet.h"
#include "network/clProtocolGameData.h"
#include "game/clAtractGame.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "support/TempDir.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoinErrorProc.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"
#include "toolkit/AnmWriter.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

// A drawing test of an attract page run frame by frame in its fiber slot, over the generator's own
// sample animations (written into a run directory of the test's) and pictures of one colour per
// image id that the test paints. The layout is the game's 1360 x 768, drawn scaled into the
// 128 x 128 test window; the link is one cabinet (pcb 0) whose partners a test scripts.
class AttractPageTest : public GLTest {
protected:
    static constexpr int MAIN_W = 1360;
    static constexpr int MAIN_H = 768;

    void SetUp() override {
        GLTest::SetUp();
        m_screen[0] = SCREEN_W;
        m_screen[1] = SCREEN_H;
        SCREEN_W = MAIN_W;
        SCREEN_H = MAIN_H;
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        EnsureSpriteShaders();
        images = std::make_unique<SpriteTestImages>();
        new clConfig();
        clAppSystem::create();
        new clGraphics();
        new clApplication();
        new clTestMode();
        new clAtractGame(0);
        clCoinErrorProc::create();
        for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractPagesAnimes()) {
            Write(sprite_anime_data_file[anime.number], anime.bytes);
        }
        Paint(clFader::BLACK_MASK_IMAGE, {0, 0, 0, 255});
        nsNetTest::MakeSaveTree(m_dir.path());
        net = std::make_unique<clNet>(nsNetTest::TestConfig(m_dir.path()));
        net->setPcbId(0);
        net->setTotalMachine(4);
        clGame::getInstance()->m_own_pcb = 0;
    }
    void TearDown() override {
        EndFibers();
        net.reset();
        clNet::sm_instance = nullptr;
        clCoinErrorProc::destroyInstance();
        clAtractGame::destroyInstance();
        clTestMode::destroyInstance();
        clApplication::destroyInstance();
        clGraphics::destroyInstance();
        clAppSystem::destroy();
        clConfig::destroyInstance();
        images.reset();
        m_cwd.reset();
        SCREEN_W = m_screen[0];
        SCREEN_H = m_screen[1];
        GLTest::TearDown();
    }

    static void Write(std::string const& path, std::string const& bytes) {
        boost::filesystem::path const p(path);
        if (p.has_parent_path()) {
            boost::filesystem::create_directories(p.parent_path());
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static void WriteAnimation(int number, std::vector<nsToolkit::stAnmFrame> const& frames) {
        Write(sprite_anime_data_file[number], nsToolkit::WriteAnm(frames));
    }
    // Image id drawn as one colour at its table size.
    void Paint(int id, SpriteTestImages::Rgba colour) {
        stImageFileData const& row = images->row(id);
        images->solid(id, static_cast<int>(row.realSize[0]), static_cast<int>(row.realSize[1]), colour);
    }

    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }
    static clSpriteManager* Layer() { return clGraphics::getInstance()->getSpriteManager(); }
    static clFader* Fader() { return clGraphics::getInstance()->getFader(); }

    // One frame as the frame loop runs it: every fiber's turn, the page's drawing with the fader
    // over it, the 2-D layer on a black window.
    void Frame(clFiber& page) {
        Fibers().Run();
        ClearWindow(0, 0, 0, 1);
        Layer()->begin();
        if (!page.IsKilled()) {
            page.Draw();
        }
        clGraphics::getInstance()->drawFader();
        Layer()->end();
        Layer()->draw(GLTestWindow::WIDTH, GLTestWindow::HEIGHT, MAIN_W, MAIN_H);
    }
    // Frames until the page has ended (at most limit); the number of frames it took.
    int RunToEnd(clFiber& page, int limit = 3000) {
        int frames = 0;
        while (!page.IsKilled() && frames < limit) {
            Frame(page);
            ++frames;
        }
        return frames;
    }
    // Kills what still runs and reaps every slot.
    static void EndFibers() {
        if (clApplication::getInstance() == nullptr) {
            return;
        }
        for (int pass = 0; pass < 5 && Fibers().GetMember() != 0; ++pass) {
            Fibers().KillAll();
            Fibers().Run();
        }
    }

    // A partner cabinet as its published record shows it.
    struct stPeer {
        int joinState = 4;
        bool battleEntry = false;
        bool play = false;
        bool attractSync = false;
        bool liveCamera = false;
        int loopCount = 0;
        int background = 0;
        int car = 0;
        int waiting = 0;
    };
    void SetPeer(int pcb, stPeer const& peer, bool found = true, bool allowed = true) {
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(peer.joinState));
        record.setBit(clProtocolGameData::FLAGS, 7, peer.battleEntry);
        record.setBit(clProtocolGameData::FLAGS, 4, peer.play);
        record.setBit(clProtocolGameData::JOIN_BITS, 6, peer.attractSync);
        record.setBit(clProtocolGameData::ATTRACT_BITS, 5, peer.liveCamera);
        record.set8(clProtocolGameData::ATTRACT_LOOP_COUNT, static_cast<std::uint8_t>(peer.loopCount));
        record.set8(clProtocolGameData::ATTRACT_BG, static_cast<std::uint8_t>(peer.background));
        record.set8(clProtocolGameData::ATTRACT_CAR, static_cast<std::uint8_t>(peer.car));
        record.set8(clProtocolGameData::WAITING_CHALLENGERS, static_cast<std::uint8_t>(peer.waiting));
        net->setPeerForTest(pcb, found, record);
        if (allowed) {
            net->setAllow(pcb);
        } else {
            net->setDeny(pcb);
        }
    }

    void SavePicture(char const* name) {
        if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
            ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT).SavePPM(std::string(dir) + "/" + name);
        }
    }

    // The window's pixel at a layout position (x right, y down from the top of the 1360 x 768 layout).
    static stRGBA AtLayout(RgbaImage const& shot, float x, float y) {
        int const wx = static_cast<int>(x * GLTestWindow::WIDTH / MAIN_W);
        int const wy = GLTestWindow::HEIGHT - 1 - static_cast<int>(y * GLTestWindow::HEIGHT / MAIN_H);
        return shot.at(wx, wy);
    }
    static RgbaImage Shot() { return ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT); }

    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<SpriteTestImages> images;
    std::unique_ptr<clNet> net;
    int m_screen[2] = {0, 0};
};
