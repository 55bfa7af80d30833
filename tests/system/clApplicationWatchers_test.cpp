#include "ApplicationFixture.h"
#include "ScriptedSerialPort.h"

#include "common/clFader.h"
#include "game/clAtractGame.h"

namespace {

class Watchers : public ApplicationFixture {
protected:
    // An attract sequence: it sets the scene and lets `act` change the cabinet on `frame`.
    emSeqId RunAttract(int scene, int frame, std::function<void()> act, int maxFrames = 20) {
        game()->m_scene = scene;  // the watcher runs before the sequence's first turn
        return RunScript([=](int current) {
            game()->m_scene = scene;
            if (current == frame) {
                act();
            }
            return current < maxFrames;
        });
    }
};

TEST_F(Watchers, CreditAndStartInTheAttractStartAPlayAndTakeTheCost) {
    stScopedSaveTrees const saves;
    coin()->setCost(clCoin::COST_PLAY, 2);
    coin()->addCoin(0, 3);
    app()->m_last_coin = 3;
    app()->m_coin_flag = false;
    // Covered until the start's fade out clears the layer.
    clGraphics::getInstance()->getFader()->setFade(0.0f, 0.0f, 0.0f, true);
    emSeqId const id = RunAttract(6, 2, [] {
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_ACCEL);
    });
    EXPECT_EQ(id, SEQ_ID_START);
    EXPECT_EQ(coin()->getCoin(0), 1);
    EXPECT_EQ(coin()->getUseCoin(0), 2);
    EXPECT_TRUE(coin()->getcheckCoinFlag());
    EXPECT_EQ(app()->m_last_coin, 1);
    EXPECT_EQ(saves.CoinWord(0), 1) << "coin.bin holds the credit left";
    EXPECT_EQ(clGraphics::getInstance()->getFader()->getFade(), 1.0f);
}

TEST_F(Watchers, ACoinThatReachesTheCostStartsThePlayAtOnce) {
    coin()->setCost(clCoin::COST_PLAY, 1);
    emSeqId const id = RunAttract(1, 3, [] { clCoin::getInstance()->addCoin(0, 1); });
    EXPECT_EQ(id, SEQ_ID_START);
    EXPECT_EQ(coin()->getCoin(0), 0);
}

TEST_F(Watchers, ACoinBelowTheCostGoesToTheTitle) {
    coin()->setCost(clCoin::COST_PLAY, 2);
    game()->m_attract_flag[1] = true;
    emSeqId const id = RunAttract(2, 3, [] { clCoin::getInstance()->addCoin(0, 1); });
    EXPECT_EQ(id, SEQ_ID_TITLE);
    EXPECT_EQ(coin()->getCoin(0), 1);
    EXPECT_EQ(app()->m_last_coin, 1);
    EXPECT_FALSE(game()->m_attract_flag[1]);
}

TEST_F(Watchers, InScenesFourAndSevenACoinBelowTheCostOnlyUpdatesTheCredit) {
    coin()->setCost(clCoin::COST_PLAY, 3);
    emSeqId const id = RunAttract(4, 2, [] { clCoin::getInstance()->addCoin(0, 1); }, 6);
    EXPECT_EQ(id, SEQ_ID_NONE);
    EXPECT_EQ(app()->m_last_coin, 1);
}

TEST_F(Watchers, FreePlayStartsWithoutChargeOnlyInAttractScenes) {
    coin()->setFreePlay(true);
    clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_ACCEL);
    EXPECT_EQ(RunAttract(7, 0, [] {}), SEQ_ID_START);
    EXPECT_EQ(coin()->getUseCoin(0), 0);
    EXPECT_EQ(RunAttract(8, 0, [] {}, 3), SEQ_ID_NONE);
}

TEST_F(Watchers, OutsideTheAttractScenesCoinsChangeNothing) {
    coin()->setCost(clCoin::COST_PLAY, 1);
    EXPECT_EQ(RunAttract(12, 1, [] { clCoin::getInstance()->addCoin(0, 5); }, 4), SEQ_ID_NONE);
    EXPECT_EQ(coin()->getCoin(0), 5);
}

TEST_F(Watchers, TheJoypadTestSwitchEntersTheTestMode) {
    app()->m_watch_block = false;
    emSeqId const id = RunScript([](int frame) {
        if (frame == 2) {
            clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_JOYPAD,
                                                             clInputDevice::BUTTON_TEST);
        }
        return frame < 10;
    });
    EXPECT_EQ(id, SEQ_ID_TEST_MODE);
    EXPECT_TRUE(app()->m_test_mode);
    EXPECT_FALSE(app()->m_coin_flag);
}

// After a race the sequence layer is drawn straight to the window (no clear); the test mode's
// pages need the cleared buffer back, whichever switch opens it.
TEST_F(Watchers, TheTestSwitchAfterARaceDrawsTheTestModeThroughTheClearedBuffer) {
    struct stSwitch {
        char const* name;
        clInputDevice::emDeviceID device;
        int frames;  // the board's switch must be held five frames
    };
    for (stSwitch const& test : {stSwitch{"joypad", clInputDevice::DEVICE_JOYPAD, 3},
                                 stSwitch{"I/O board", clInputDevice::DEVICE_IO_BOARD, 8}}) {
        app()->m_watch_block = false;
        app()->m_test_mode = false;
        app()->SetNextSeqId(SEQ_ID_NONE);
        clGraphics::getInstance()->setUseBuffer(false);
        input()->setScriptedButtons(test.device, clInputDevice::BUTTON_TEST);
        for (int frame = 0; frame < test.frames; ++frame) {
            app()->Update();
        }
        input()->setScriptedButtons(test.device, 0);
        EXPECT_EQ(app()->GetNextSeqId(), SEQ_ID_TEST_MODE) << test.name;
        EXPECT_TRUE(clGraphics::getInstance()->isUseBuffer()) << test.name;
    }
}

TEST_F(Watchers, ALeaveRequestInTheTestModeEndsItWith24) {
    app()->m_watch_block = false;
    app()->m_test_mode = true;
    app()->m_test_entry_frames = 10;
    int frames = 0;
    emSeqId const id = RunScript([&](int frame) {
        frames = frame;
        if (frame == 1) {
            clTestMode::getInstance()->m_test_request = true;
        }
        return frame < 50;
    });
    EXPECT_EQ(id, SEQ_ID_LEAVE_TEST);
    // The sixth watched frame (test frames above 5) ends it before that frame's turn.
    EXPECT_EQ(frames, 4);
}

TEST_F(Watchers, TheBoardTestSwitchMustBeHeldForFiveFrames) {
    for (int const held : {4, 5}) {
        app()->m_watch_block = false;
        app()->m_test_mode = false;
        app()->SetNextSeqId(SEQ_ID_NONE);
        input()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_TEST);
        for (int frame = 0; frame < held; ++frame) {
            app()->Update();
        }
        input()->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, 0);
        app()->Update();
        EXPECT_EQ(app()->GetNextSeqId(), held == 5 ? SEQ_ID_TEST_MODE : SEQ_ID_NONE) << held;
        EXPECT_FALSE(app()->m_test_mode) << "the test mode's own sequence sets it";
    }
}

TEST_F(Watchers, WhileWatchingIsBlockedTheTestSwitchIsIgnored) {
    input()->setScriptedButtons(clInputDevice::DEVICE_JOYPAD, clInputDevice::BUTTON_TEST);
    EXPECT_EQ(RunScript([](int frame) { return frame < 3; }), SEQ_ID_NONE);
}

class DeviceErrors : public Watchers {
protected:
    void SetUp() override {
        Watchers::SetUp();
        app()->m_watch_block = false;
        game()->m_scene = 10;
    }
    // Watches `frames` frames; returns the frame (1-based) on which the error screen appeared, 0
    // when it did not.
    int WatchFrames(int frames) {
        for (int frame = 1; frame <= frames; ++frame) {
            app()->Update();
            if (drawError()->m_show) {
                return frame;
            }
        }
        return 0;
    }
};

TEST_F(DeviceErrors, AnIoBoardErrorShowsAfterFiftyWatchedFramesAndAbandonsThePlay) {
    clSystemQ7::setError(true);
    EXPECT_EQ(WatchFrames(60), 50);
    EXPECT_EQ(static_cast<int>(drawError()->getType()), 13);
    EXPECT_EQ(drawError()->m_join_state, 10);
    EXPECT_EQ(game()->clears(), 1);
    EXPECT_FALSE(clGraphics::getInstance()->isUseBuffer());
    for (int i = 0; i < 100; ++i) {
        app()->Update();
    }
    EXPECT_EQ(app()->m_error_frames, 100);
}

TEST_F(DeviceErrors, AnIoBoardErrorThatClearsOnFrame49ShowsNothing) {
    clSystemQ7::setError(true);
    EXPECT_EQ(WatchFrames(48), 0);
    clSystemQ7::setError(false);
    EXPECT_EQ(WatchFrames(60), 0);
    EXPECT_EQ(game()->clears(), 0);
    EXPECT_EQ(app()->m_error_frames, 0);
}

TEST_F(DeviceErrors, AnIoBoardErrorIsShownAlsoWithoutAWheel) {
    ASSERT_EQ(clKickback::getInstance(), nullptr);
    clSystemQ7::setError(true);
    EXPECT_EQ(WatchFrames(60), 50);
}

TEST_F(DeviceErrors, AWheelErrorShowsAtOnceAndAbandonsThePlayAfterFiftyFrames) {
    auto const line = std::make_shared<stScriptedLine>();
    line->queue("E05");
    long const step = clKickback::sm_step_ns;
    clKickback::sm_step_ns = 0;
    clKickback::createWithPort(std::make_unique<clScriptedSerialPort>(line));
    clKickback::sm_step_ns = step;
    clKickback::getInstance()->exec();  // the wheel board reports its error on the line
    EXPECT_EQ(WatchFrames(1), 1);
    EXPECT_EQ(static_cast<int>(drawError()->getType()), 4);
    for (int i = 0; i < 48; ++i) {
        app()->Update();
    }
    EXPECT_EQ(game()->clears(), 0);
    app()->Update();
    EXPECT_EQ(game()->clears(), 1);
}

TEST_F(DeviceErrors, BlockedWatchingOrSceneThirtyShowsNothing) {
    clSystemQ7::setError(true);
    game()->m_scene = 30;
    EXPECT_EQ(WatchFrames(60), 0);
    game()->m_scene = 10;
    app()->m_watch_block = true;
    EXPECT_EQ(WatchFrames(60), 0);
}

class BattleLink : public Watchers {
protected:
    void SetUp() override {
        Watchers::SetUp();
        game()->m_mode = 2;
        game()->m_mode2 = 2;
        game()->m_own_pcb = 0;
        game()->m_battle = 1;
        rival.setBit(clProtocolGameData::FLAGS, 4, true);       // play
        rival.setBit(clProtocolGameData::JOIN_BITS, 5, true);   // battle
        rival.setBit(clProtocolGameData::FLAGS, 7, true);       // battle entry
        rival.set16(clProtocolGameData::JOIN_STATE, 14);
        net()->setPeerForTest(1, true, rival);
        app()->m_link_clock = [this] { return m_now; };
    }
    // Runs the script with the link watcher's clock at frame x m_frame_seconds in each frame: a
    // sixtieth for a paced cabinet, less for one whose frames run unpaced, more for one whose
    // frames stall.
    emSeqId RunTimed(clScriptedSequence::Script script) {
        return RunScript([this, script](int frame) {
            m_now = frame * m_frame_seconds;
            return script(frame);
        });
    }
    // `expected` < 0: the battle went on to the script's end; else it was aborted on that frame.
    void ExpectBattleEndedAt(int expected, emSeqId id, int lastFrame) {
        if (expected < 0) {
            EXPECT_EQ(id, SEQ_ID_NONE);
            EXPECT_FALSE(app()->m_battle_aborted);
        } else {
            EXPECT_EQ(id, SEQ_ID_BATTLE_ABORTED);
            EXPECT_EQ(lastFrame, expected);
        }
    }
    // A battle: scene 14 for two frames (the participants are noted), then the race scene 15;
    // `act` runs on `frame`.
    emSeqId RunBattle(int frame, std::function<void()> act, int maxFrames) {
        return RunScript([=](int current) {
            game()->m_scene = current < 2 ? 14 : 15;
            if (current == frame) {
                act();
            }
            return current < maxFrames;
        });
    }
    clProtocolGameData rival;
    double m_frame_seconds = 1.0 / 60.0;
    double m_now = 0.0;
};

TEST_F(BattleLink, AConnectErrorOfARivalAbortsTheBattleInTheSameFrame) {
    int lastFrame = 0;
    emSeqId const id = RunScript([&](int frame) {
        lastFrame = frame;
        game()->m_scene = frame < 2 ? 14 : 15;
        if (frame == 5) {
            clProtocolGameData broken = rival;
            broken.setBit(clProtocolGameData::ATTRACT_BITS, 1, true);  // connect error
            net()->setPeerForTest(1, true, broken);
        }
        return frame < 100;
    });
    EXPECT_EQ(id, SEQ_ID_BATTLE_ABORTED);
    EXPECT_EQ(lastFrame, 5);
    EXPECT_TRUE(app()->m_battle_aborted);
    EXPECT_EQ(game()->m_mode2, 1);
    EXPECT_EQ(game()->m_battle, 0);
    EXPECT_TRUE(net()->getOwnGameData().getBit(clProtocolGameData::ATTRACT_BITS, 1));
    EXPECT_FALSE(net()->getOwnGameData().isBattleEntry());
}

TEST_F(BattleLink, ARivalThatLeavesTheRaceAbortsAfterFiveSecondsOfFrames) {
    int lastFrame = 0;
    emSeqId const id = RunTimed([&](int frame) {
        lastFrame = frame;
        game()->m_scene = frame < 2 ? 14 : 15;
        if (frame == 10) {
            clProtocolGameData gone = rival;
            gone.set16(clProtocolGameData::JOIN_STATE, 0);
            gone.setBit(clProtocolGameData::FLAGS, 4, false);
            net()->setPeerForTest(1, true, gone);
        }
        return frame < 1000;
    });
    EXPECT_EQ(id, SEQ_ID_BATTLE_ABORTED);
    // 5 x 60 frames counted from the first frame the rival was seen gone.
    EXPECT_EQ(lastFrame, 10 + 5 * 60 - 1);
}

TEST_F(BattleLink, ARivalThatComesBackInTimeKeepsTheBattle) {
    emSeqId const id = RunTimed([&](int frame) {
        game()->m_scene = frame < 2 ? 14 : 15;
        clProtocolGameData state = rival;
        if (frame >= 10 && frame < 40) {
            state.setBit(clProtocolGameData::FLAGS, 4, false);  // dropped out of play for half a second
        }
        net()->setPeerForTest(1, true, state);
        return frame < 400;
    });
    EXPECT_EQ(id, SEQ_ID_NONE);
    EXPECT_FALSE(app()->m_battle_aborted);
    EXPECT_FALSE(net()->getOwnGameData().getBit(clProtocolGameData::ATTRACT_BITS, 1));
}

// The wait for a rival that dropped out runs out only when both five seconds of the clock and
// five seconds' worth of this cabinet's frames have passed: a cabinet whose frames run unpaced
// still waits five seconds for a partner that is slow but linked, and one whose own frames stall
// still gives the partner's statuses 300 frames to arrive in. A rival that stays away is dropped.
TEST_F(BattleLink, TheWaitForARivalEndsWhenBothTheClockAndTheOwnFramesHaveCountedFiveSeconds) {
    struct stCase {
        char const* name;
        double frameSeconds;  // the clock's advance per frame of this cabinet
        int awayFrames;       // frames the rival is out of play from frame 10 on; -1: for good
        int lastFrame;        // the frame in which the battle is aborted; -1: it is kept
    };
    stCase const cases[] = {
        {"paced, the rival gone", 1.0 / 60.0, -1, 10 + 299},
        {"unpaced ten times, the rival gone", 1.0 / 600.0, -1, 10 + 2990},
        {"stalling a second a frame, the rival gone", 1.0, -1, 10 + 299},
        {"unpaced ten times, the rival back after four seconds", 1.0 / 600.0, 2400, -1},
        {"stalling a second a frame, the rival back after 30 frames", 1.0, 30, -1},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_frame_seconds = c.frameSeconds;
        int lastFrame = -1;
        emSeqId const id = RunTimed([&](int frame) {
            lastFrame = frame;
            game()->m_scene = frame < 2 ? 14 : 15;
            bool const away = frame >= 10 && (c.awayFrames < 0 || frame < 10 + c.awayFrames);
            clProtocolGameData state = rival;
            if (away) {
                state.set16(clProtocolGameData::JOIN_STATE, 0);
                state.setBit(clProtocolGameData::FLAGS, 4, false);
            }
            net()->setPeerForTest(1, true, state);
            return frame < 3200;
        });
        ExpectBattleEndedAt(c.lastFrame, id, lastFrame);
    }
}

// The network-error request ends the battle in the frame it is raised up to the race's end (join
// state 22, published in the same step as the time-up the race link's loss brings), and is
// answered by that: the battle that follows on this cabinet goes on. Raised in the screens after
// the race it ends nothing.
TEST_F(BattleLink, ANetworkErrorRequestEndsTheBattleUpToTheRacesEndAndIsAnsweredThere) {
    struct stCase {
        char const* name;
        int scene;  // the scene in which the request is raised
        bool ends;
    };
    stCase const cases[] = {
        {"on the battle rule screen", 15, true},
        {"in the race", 21, true},
        {"at the race's end", 22, true},
        {"on a screen after the race", 23, false},
        {"in the wait at the end", 28, false},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        int lastFrame = -1;
        emSeqId const first = RunScript([&](int frame) {
            lastFrame = frame;
            game()->m_scene = frame < 2 ? 14 : frame < 5 ? 15 : c.scene;
            if (frame == 5) app()->m_force_link_error = true;
            return frame < 40;
        });
        EXPECT_EQ(first, c.ends ? SEQ_ID_BATTLE_ABORTED : SEQ_ID_NONE);
        EXPECT_EQ(app()->m_battle_aborted, c.ends);
        if (!c.ends) continue;
        EXPECT_EQ(lastFrame, 5) << "in the frame it was raised";
        // The next battle, the partner still there: no request left over ends it.
        app()->SetNextSeqId(SEQ_ID_NONE);
        app()->m_battle_aborted = false;
        game()->m_mode2 = 2;
        game()->m_battle = 1;
        net()->setBattleEntry(true);
        net()->setConnectError(false);
        net()->setPeerForTest(1, true, rival);
        EXPECT_EQ(RunBattle(-1, [] {}, 60), SEQ_ID_NONE);
        EXPECT_FALSE(app()->m_battle_aborted);
    }
}

// A partner that has gone on to a play of its own (its menus publish scenes before the battle's)
// will not arrive at this battle's barriers: from the fixing of the members to the race's start
// it is dropped five seconds after it was seen gone, as one that left the link is. A partner still
// in its menus while the entrants gather may be on its way, and a race that runs is left to its
// own link.
TEST_F(BattleLink, APartnerGoneToANewPlayIsDroppedWhileThisCabinetWaitsForItsMembers) {
    struct stCase {
        char const* name;
        int scene;         // this cabinet's scene from frame 2 on
        int playState;     // this cabinet's race state
        int partnerScene;  // the partner's published scene from frame 10 on
        int lastFrame;     // the frame in which the battle is aborted; -1: it is kept
    };
    stCase const cases[] = {
        {"at the rule screen's member barrier, the partner in its car select", 15, 0, 10, 10 + 299},
        {"in the wait before the race's start, the partner in its menus", 20, 0, 12, 10 + 299},
        {"in the race's count-down, the partner in its car select", 21, 1, 10, 10 + 299},
        {"while the entrants gather, the partner in its menus", 14, 0, 12, -1},
        {"in the race's run, the partner in its car select", 21, 2, 10, -1},
        {"at the member barrier, the partner at its rule screen", 15, 0, 14, -1},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        game()->m_play_state.eState = c.playState;
        int lastFrame = -1;
        emSeqId const id = RunTimed([&](int frame) {
            lastFrame = frame;
            game()->m_scene = frame < 2 ? 14 : c.scene;
            clProtocolGameData state = rival;  // still playing and not single: a play of its own
            state.set16(clProtocolGameData::JOIN_STATE, frame < 10 ? 14 : c.partnerScene);
            net()->setPeerForTest(1, true, state);
            return frame < 400;
        });
        ExpectBattleEndedAt(c.lastFrame, id, lastFrame);
    }
}

// A partner whose lasting device error abandoned its play stands still on its page behind the error
// screen: its scene stays the battle's, but it is no longer playing. It is dropped five seconds
// after it stopped playing.
TEST_F(BattleLink, APartnerWhosePlayWasAbandonedOnThePageIsDroppedAfterFiveSeconds) {
    int lastFrame = -1;
    emSeqId const id = RunTimed([&](int frame) {
        lastFrame = frame;
        game()->m_scene = frame < 2 ? 14 : 15;
        clProtocolGameData state = rival;
        state.set16(clProtocolGameData::JOIN_STATE, 15);
        if (frame >= 10) {
            state.setBit(clProtocolGameData::FLAGS, 4, false);  // play
            state.setBit(clProtocolGameData::FLAGS, 5, true);   // single
            state.setBit(clProtocolGameData::FLAGS, 7, false);  // battle entry
        }
        net()->setPeerForTest(1, true, state);
        return frame < 400;
    });
    EXPECT_EQ(id, SEQ_ID_BATTLE_ABORTED);
    EXPECT_EQ(lastFrame, 10 + 299);
}

TEST_F(BattleLink, AMissingBattlePermitWithdrawsTheEntryAfter80Frames) {
    net()->setBattleEntry(true);
    game()->m_battle_permit = 0;
    game()->m_mode = 1;
    game()->m_mode2 = 1;
    for (int i = 0; i < 80; ++i) {
        app()->NetConnectionError(nullptr);
    }
    EXPECT_TRUE(net()->getOwnGameData().isBattleEntry());
    app()->NetConnectionError(nullptr);
    EXPECT_FALSE(net()->getOwnGameData().isBattleEntry());
}

}  // namespace
