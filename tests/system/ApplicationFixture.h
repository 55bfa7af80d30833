#pragma once

#include "audio/clAudio.h"
#include "audio/clAudioEnvSound.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "support/OfflineSoundFront.h"
#include "support/RecordingCommandRunner.h"
#include "support/ScopedSaveTrees.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clMenuInput.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A sequence driven by a script: each turn calls the script with the frame number (0 first) and
// ends the body when the script returns false.
class clScriptedSequence : public clFiber {
public:
    using Script = std::function<bool(int frame)>;
    void Run(void* argument) {
        Script const& script = *static_cast<Script*>(argument);
        for (int frame = 0; script(frame); ++frame) {
            ++turns;
            Yield();
        }
    }
    int turns = 0;
};

// The cabinet's managers as the frame loop finds them during a play, with the stand-ins of
// input, coins, link and error screens scripted by the tests. Frame control is off, so frames
// run back to back; shell commands are recorded.
class ApplicationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clAppSystem::create();
        clAppSystem::getInstance()->setFrameControl(false);
        clInputDevice::create();
        input()->addDevice(clInputDevice::DEVICE_IO_BOARD);
        input()->addDevice(clInputDevice::DEVICE_JOYPAD);
        new clMenuInput();
        clMenuInput::getInstance()->setEnable(true);
        new clCoin();
        new clTestMode();
        new clNet();
        m_sound = std::make_unique<OfflineSoundFront>();
        new nsAudio::clAudioEnvSound();
        clDrawError::create();
        clCoinErrorProc::create();
        new clGraphics();
        clSystemQ7::setError(false);
        new clApplication();
    }

    void TearDown() override {
        clApplication::destroyInstance();
        clGraphics::destroyInstance();
        clCoinErrorProc::destroyInstance();
        clDrawError::destroyInstance();
        nsAudio::clAudioEnvSound::destroyInstance();
        m_sound.reset();
        clNet::destroyInstance();
        clTestMode::destroyInstance();
        clCoin::destroyInstance();
        clMenuInput::destroyInstance();
        clInputDevice::destroyInstance();
        clKickback::destroy();
        clSystemQ7::setError(false);
        clAppSystem::destroy();
    }

    // Runs one sequence under Exec with the script; returns the next-sequence id.
    emSeqId RunScript(clScriptedSequence::Script script) {
        scriptHolder = std::move(script);
        return app()->RunSequence<clScriptedSequence>(&scriptHolder);
    }

    static clApplication* app() { return clApplication::getInstance(); }
    static clInputDevice* input() { return clInputDevice::getInstance(); }
    static clCoin* coin() { return clCoin::getInstance(); }
    static clGame* game() { return clGame::getInstance(); }
    static clNet* net() { return clNet::getInstance(); }
    static clDrawError* drawError() { return clDrawError::getInstance(); }
    static clTestMode* testMode() { return clTestMode::getInstance(); }

    ScopedCommandRecorder recorder;
    clScriptedSequence::Script scriptHolder;
    std::unique_ptr<OfflineSoundFront> m_sound;  // started over the sample sounds
};
