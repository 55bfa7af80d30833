// The race HUD as it is seen, on the sample atlases, pictures and animations, drawn through the
// sequence layer into a frame buffer of the layer's full size: the finishing position's pictures
// and the nitro shots are read back by comparing their screen rectangles with the candidates; what
// the console enters into the layer follows time up, goal and attract replays; and a Chicago race
// run through the play state drives the console from the count-down to the goal.
//
// GL_TEST_PICTURES=DIR keeps the shots as PPM.
#include "race_console/clRaceConsole.h"

#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxEPlayState.h"
#include "common/clSpriteAnime.h"
#include "datagen/HudSample.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "data/sprite/sprite_uv_data.h"
#include "game/clGhost.h"
#include "graphics/clFrameBufferObject.h"
#include "race_console/HudAnmFile.h"
#include "race_console/HudFixture.h"
#include "race_console/RaceConsoleTables.h"
#include "race_console/clFotavi_Pos.h"
#include "race_console/clNitroManager.h"
#include "race_console/clRaceFinish.h"
#include "race_console/clRaceFinishPosition.h"
#include "race_console/clRaceReady.h"
#include "race_console/clTachoMeter.h"
#include "race_console/clTimeUpCount.h"
#include "toolkit/HeadlessRace.h"

#include "support/SpriteLayerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace nsRaceConsole;
using nsToolkit::stImage;

constexpr int LAYER_W = 1360;
constexpr int LAYER_H = 768;

class RaceConsolePictures : public SpriteLayerTest {
protected:
    void SetUp() override {
        SpriteLayerTest::SetUp();
        EnsureSpriteShaders();
        for (int atlas : nsDataGen::HudAtlasIds()) {
            m_atlas[atlas] = nsDataGen::HudAtlasPicture(atlas);
            images->picture(atlas, m_atlas[atlas]);
        }
        for (int id : nsDataGen::HudGlyphPictureIds()) {
            m_glyph[id] = nsDataGen::HudGlyphPicture(id);
            images->picture(id, m_glyph[id]);
        }
        world = std::make_unique<HudWorld>();
        stFrameBufferObjectParam const param{LAYER_W, LAYER_H, GL_RGBA, GL_RGBA, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                             GL_NEAREST, GL_NEAREST, GL_UNSIGNED_BYTE, false, false, false, 0, false};
        m_target = std::make_unique<clFrameBufferObject>(param);
    }
    void TearDown() override {
        m_target.reset();
        world.reset();
        SpriteLayerTest::TearDown();
    }

    // Draws what draw enters into the layer over the whole layer and reads it back (rows from the top).
    RgbaImage Shot(std::function<void()> const& draw, std::string const& name) {
        layer()->begin();
        draw();
        layer()->end();
        m_target->bind();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer()->draw(LAYER_W, LAYER_H, LAYER_W, LAYER_H);
        RgbaImage shot;
        shot.width = LAYER_W;
        shot.height = LAYER_H;
        shot.pixels.resize(static_cast<std::size_t>(LAYER_W) * LAYER_H * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, LAYER_W, LAYER_H, GL_RGBA, GL_UNSIGNED_BYTE, shot.pixels.data());
        m_target->unbind();
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            shot.SavePPM(std::string(dir) + "/race_console_" + name + ".ppm");
        }
        return shot;
    }
    // The packets what draw enters into the layer: image and first corner of each.
    static std::vector<std::pair<int, std::pair<float, float>>> Packets(std::function<void()> const& draw) {
        layer()->begin();
        draw();
        layer()->end();
        std::vector<std::pair<int, std::pair<float, float>>> out;
        for (clSpriteManager::stPacket const& p : layer()->getPackets()) {
            out.push_back({p.image, {p.vertex[0].x, p.vertex[0].y}});
        }
        return out;
    }
    // How far the screen rectangle (x, y, w, h), in layer pixels from the top-left, is from the
    // picture's rectangle (px, py) shown at the scale (1 or 1/2: then 2 x 2 texels a pixel).
    static long Distance(RgbaImage const& shot, int x, int y, int w, int h, stImage const& picture, int px, int py,
                         int texels = 1) {
        long sum = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                stRGBA const s = shot.at(x + i, LAYER_H - 1 - (y + j));
                int expected[3] = {0, 0, 0};
                for (int t = 0; t < texels * texels; ++t) {
                    std::uint8_t const* p = picture.pixel(px + i * texels + t % texels, py + j * texels + t / texels);
                    for (int ch = 0; ch < 3; ++ch) expected[ch] += p[ch] * p[3] / 255;
                }
                int const got[3] = {s.r, s.g, s.b};
                for (int ch = 0; ch < 3; ++ch) sum += std::abs(expected[ch] / (texels * texels) - got[ch]);
            }
        }
        return sum;
    }
    // The candidate picture the rectangle shows.
    int ReadPicture(RgbaImage const& shot, int x, int y, std::vector<int> const& candidates) {
        int best = -1;
        long bestDistance = std::numeric_limits<long>::max();
        for (int id : candidates) {
            stImage const& picture = m_glyph.at(id);
            long const d = Distance(shot, x, y, picture.width, picture.height, picture, 0, 0);
            if (d < bestDistance) {
                bestDistance = d;
                best = id;
            }
        }
        return best;
    }
    // The candidate UV cell the rectangle shows at half size.
    int ReadHalfCell(RgbaImage const& shot, int x, int y, std::vector<int> const& rows) {
        int best = -1;
        long bestDistance = std::numeric_limits<long>::max();
        for (int row : rows) {
            stImageUVData const& uv = ImageUVList[row];
            stImage const& atlas = m_atlas.at(uv.imageId);
            int const px = static_cast<int>(std::lround(uv.left * static_cast<float>(atlas.width)));
            int const py = static_cast<int>(std::lround(uv.top * static_cast<float>(atlas.height)));
            int const w = static_cast<int>(std::lround(uv.width * static_cast<float>(atlas.width))) / 2;
            int const h = static_cast<int>(std::lround(uv.height * static_cast<float>(atlas.height))) / 2;
            long const d = Distance(shot, x + 1, y + 1, w - 2, h - 2, atlas, px + 2, py + 2, 2);
            if (d < bestDistance) {
                bestDistance = d;
                best = row;
            }
        }
        return best;
    }

    std::map<int, stImage> m_atlas;
    std::map<int, stImage> m_glyph;
    std::unique_ptr<HudWorld> world;
    std::unique_ptr<clFrameBufferObject> m_target;
};

std::vector<int> Places(std::array<int, 8> const& table) {
    return std::vector<int>(table.begin(), table.end());
}

TEST_F(RaceConsolePictures, TheFourthPlaceShowsItsOwnPicturesInTheOtherPlacesCut) {
    world->game->m_play_result.nRank = 3;
    clRaceFinishPosition position;
    position.Goal();
    for (int i = 0; i < 45; ++i) position.Update();  // frame 44: blur, picture and the blinking light
    ASSERT_EQ(44, position.getAnime()->getDispFrame());
    RgbaImage const shot = Shot([&] { position.Draw(); }, "finish_position_4th");
    EXPECT_EQ(121, ReadPicture(shot, 600, 340, Places(FINISH_POS_IMAGES)));
    EXPECT_EQ(272, ReadPicture(shot, 560, 480, Places(FINISH_POS_ADD_IMAGES)));
    EXPECT_EQ(369, ReadPicture(shot, 420, 200, Places(FINISH_POS_BLUR_IMAGES)));
}

TEST_F(RaceConsolePictures, TheFirstPlaceShowsItsOwnCut) {
    world->game->m_play_result.nRank = 0;
    clRaceFinishPosition position;
    position.Goal();
    for (int i = 0; i < 45; ++i) position.Update();
    ASSERT_EQ(344, position.getAnime()->getDispFrame());
    RgbaImage const shot = Shot([&] { position.Draw(); }, "finish_position_1st");
    EXPECT_EQ(118, ReadPicture(shot, 600, 340, Places(FINISH_POS_IMAGES)));
}

TEST_F(RaceConsolePictures, AfterTheFirstBurnShotTwoIsUsedAndShotsZeroAndOneInStock) {
    world->game->m_config.nNitroNum = 3;
    world->game->m_use_pin = true;
    clNitroManager gauge;
    for (int i = 0; i < 70; ++i) gauge.Update();
    gauge.StartNitro();
    for (int i = 0; i < 40; ++i) gauge.Update();
    gauge.EndNitro();
    for (int i = 0; i < 60; ++i) gauge.Update();
    RgbaImage const shot = Shot([&] { gauge.Draw(); }, "nitro_after_first_burn");
    std::vector<int> const icons{181, 182};  // the empty and the full icon's cells
    int const x = 60;  // the shots' sample place: the gauge's left edge plus 20
    int const y = 640;
    EXPECT_EQ(182, ReadHalfCell(shot, x, y, icons)) << "shot 0 in stock";
    EXPECT_EQ(182, ReadHalfCell(shot, x + 60, y, icons)) << "shot 1 in stock";
    EXPECT_EQ(181, ReadHalfCell(shot, x + 120, y, icons)) << "shot 2 used";
}

TEST_F(RaceConsolePictures, AfterTimeUpOnlyTheTimeElementIsEnteredAndAfterTheGoalNoLonger) {
    world->game->m_info_play.fGoalDistance = 9000.0f;
    world->game->m_info_play.fRestTime = 45.0f;
    clRaceConsole racing;
    for (int i = 0; i < 10; ++i) racing.Update();
    auto const all = Packets([&] { racing.Draw(); });
    auto const time = Packets([&] { racing.GetTime()->Draw(); });
    ASSERT_FALSE(time.empty());
    EXPECT_GT(all.size(), time.size());

    racing.SetTimeUp();
    for (int i = 0; i < 10; ++i) racing.Update();
    EXPECT_EQ(Packets([&] { racing.GetTime()->Draw(); }), Packets([&] { racing.Draw(); }));
    Shot([&] { racing.Draw(); }, "time_up");

    clRaceConsole finished;
    finished.SetGoal();
    world->game->m_play_result.nRank = 2;
    finished.SetGoalResultPosition();
    for (int i = 0; i < 60; ++i) finished.Update();
    std::vector<std::pair<int, std::pair<float, float>>> goal;
    for (auto const& part : {Packets([&] { finished.GetNitro()->Draw(); }), Packets([&] { finished.GetMeter()->Draw(); }),
                             Packets([&] { finished.GetPosition()->Draw(); }), Packets([&] { finished.GetFinish()->Draw(); }),
                             Packets([&] { finished.GetFinishPosition()->Draw(); })}) {
        goal.insert(goal.end(), part.begin(), part.end());
    }
    auto const drawn = Packets([&] { finished.Draw(); });
    EXPECT_EQ(goal.size(), drawn.size()) << "the goal's elements and nothing else";
    auto const timeNow = Packets([&] { finished.GetTime()->Draw(); });
    ASSERT_FALSE(timeNow.empty());
    EXPECT_EQ(drawn.end(), std::search(drawn.begin(), drawn.end(), timeNow.begin(), timeNow.end()));
    Shot([&] { finished.Draw(); }, "goal");
}

// The needle's red in the meter's corner of the layer (right of x 950, below y 420).
int NeedleRedPixels(RgbaImage const& shot) {
    int red = 0;
    for (int y = 420; y < LAYER_H; ++y) {
        for (int x = 950; x < LAYER_W; ++x) {
            stRGBA const p = shot.at(x, LAYER_H - 1 - y);
            red += p.r > 200 && p.g < 96 && p.b < 96 ? 1 : 0;
        }
    }
    return red;
}

TEST_F(RaceConsolePictures, TheMeterTakesItsNeedleAlongWhenItLeavesAtTheGoal) {
    world->game->m_info_play.fGoalDistance = 9000.0f;
    world->game->m_info_play.fRestTime = 45.0f;
    clRaceConsole console;
    auto const frame = [&] {
        console.Update();
        layer()->begin();
        console.Draw();
        layer()->end();
    };
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_GT(NeedleRedPixels(Shot([&] { console.Draw(); }, "meter_racing")), 0) << "the needle shows in the race";

    console.SetGoal();
    clSpriteAnime const& body = *console.GetMeter()->getBody();
    for (int i = 0; i < 120 && !body.isHidden(); ++i) frame();
    ASSERT_TRUE(body.isHidden()) << "the meter's exit has played";
    frame();
    EXPECT_EQ(0, NeedleRedPixels(Shot([&] { console.Draw(); }, "meter_after_goal")));
    EXPECT_TRUE(Packets([&] { console.GetMeter()->Draw(); }).empty()) << "the meter enters nothing once it has left";
}

// At full scale the needle's picture, turned and three times its size, reaches past the dial's
// lower right over the bare layer: only the needle's red may show there, no outline of its cell.
TEST_F(RaceConsolePictures, TheNeedleAtFullScaleLeavesNoOutlineOfItsCellBeyondTheDial) {
    world->game->m_info_play.fGoalDistance = 9000.0f;
    world->game->m_info_play.fRestTime = 45.0f;
    world->game->m_info_meter.fRev = 1.0e6f;  // past the top of every car's scale
    clRaceConsole console;
    for (int i = 0; i < 60; ++i) {
        console.Update();
        layer()->begin();
        console.Draw();
        layer()->end();
    }
    RgbaImage const shot = Shot([&] { console.Draw(); }, "meter_full_scale");
    ASSERT_GT(NeedleRedPixels(shot), 0) << "the needle shows";
    // Right of the dial (x 1300 on) and below it (y 712 on), right of x 1000, where the HUD lays
    // nothing else.
    int outline = 0;
    for (int y = 520; y < LAYER_H; ++y) {
        for (int x = 1000; x < LAYER_W; ++x) {
            if (x < 1300 && y < 712) continue;
            stRGBA const p = shot.at(x, LAYER_H - 1 - y);
            bool const red = p.r > 2 * std::max(p.g, p.b);
            outline += !red && std::max({p.r, p.g, p.b}) > 12 ? 1 : 0;
        }
    }
    EXPECT_EQ(0, outline) << "pixels neither black nor the needle's red beyond the dial";
}

TEST_F(RaceConsolePictures, AnAttractReplayDrawsOnlyTheMarkers) {
    world->game->m_info_play.fGoalDistance = 9000.0f;
    world->game->m_attract_replay = true;
    clRaceConsole replay;
    for (int i = 0; i < 10; ++i) replay.Update();
    EXPECT_TRUE(Packets([&] { replay.Draw(); }).empty()) << "no rival races: no marker, and nothing else";
}

// ---- A Chicago race through the play state ----------------------------------------------------

class RaceConsoleChicago : public RaceConsolePictures {
protected:
    void SetUp() override {
        RaceConsolePictures::SetUp();
        for (char const* sub : {"save0/tmp", "save1/tmp", "save0/ghost/trail", "save1/ghost/trail"}) {
            std::filesystem::create_directories(sub);
        }
        ghost = std::make_unique<clGhost>();
    }
    void TearDown() override {
        ghost.reset();
        clGhost::sm_instance = nullptr;
        RaceConsolePictures::TearDown();
    }
    void Slot(int slot, std::string const& trail, int car) {
        stGhostExtract filled;
        filled.m_owner_pcb = static_cast<uint8_t>(world->game->OwnEntry());
        filled.m_skill = 3;
        filled.m_car = static_cast<int8_t>(car);
        filled.m_ghost_db = enGhostDB_Default;
        std::snprintf(filled.m_trail_file.data(), filled.m_trail_file.size(), "%s", trail.c_str());
        ASSERT_TRUE(ghost->SetExtract(slot, &filled));
    }

    std::unique_ptr<clGhost> ghost;
};

// The position element's numerals: the one set at rest and leaving in a change, and the one coming in.
constexpr int POS_OUTGOING_IMAGE = 62;
constexpr int POS_INCOMING_IMAGE = 61;

int OnesDigit(clRaceConsole const& console) {
    return -console.GetTime()->getAnime()->getImageReplace(TIME_DIGIT_IMAGES[2]) - TIME_DIGIT_UV;
}

TEST_F(RaceConsoleChicago, TheConsoleFollowsARaceFromTheCountDownToTheGoal) {
    // Two opponents on trails of the auto-pilot's own runs, a little faster and a little slower.
    for (int k = 0; k < 2; ++k) {
        nsToolkit::stHeadlessRace alone;
        alone.mode = enGameMode_TimeAttack;
        alone.course = enGameCourseId_Chicago;
        alone.car = enGameCarId_NissanR34;
        alone.seed = 7 + static_cast<uint32_t>(k);
        alone.pace = k == 0 ? 1.05f : 0.9f;
        alone.record = "opponent" + std::to_string(k) + ".bin";
        ASSERT_TRUE(nsToolkit::RunHeadlessRace(alone).finished);
        Slot(k, alone.record, enGameCarId_NissanR34);
    }
    clGame& game = *world->game;
    game.ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    game.SetGhostFileName("ghost/trail/own.bin");
    game.SetSConfigPlay(false);
    ASSERT_EQ(game.CSeqInit(), 0);
    game.m_race_running = true;
    game.UpdateInfo();
    vx::CMcPilot pilot;
    pilot.SetFirst(*vx::CSeq::pMachine);

    clRaceConsole console;
    console.PreloadBGM();
    // The pre-start display begins so that its go (the city intro's 120 frames, then the start
    // animation's go frame) falls on the engine's start.
    float const readyLead = static_cast<float>(120 + console.GetVoiceFrame(2)) / 60.0f;
    bool readyStarted = false;
    int goVoiceFrame = -1;
    int runFrame = -1;
    int lastOnes = -1;
    int lastSecond = -1;
    int secondsFallen = 0;
    int positionParts = 0;
    int lastAhead = game.m_info_rival.nAhead;
    // The position element's frames as the generator wrote them: which numerals each shows.
    stHudAnmFile const positionFile = stHudAnmFile::Read(nsDataGen::HudAnimationFile(ANIME_POS));
    ASSERT_GT(positionFile.frames, 0);
    std::vector<int> framesWithoutOnePlace;
    int goalPlace = -1;
    bool goal = false;
    bool result = false;
    int afterGoal = 0;
    int spurtFrames = 0;
    std::vector<int> const pictureFrames{1, 100, 200, 300, 400, 1500};
    int lastCityFrame = -1;
    for (int frame = 0; frame < 60 * 400 && afterGoal < 240; ++frame) {
        ASSERT_EQ(game.CSeqExec(nsToolkit::HeadlessPilotInput(pilot, *vx::CSeq::pMachine, 1.0f)), 0) << frame;
        game.UpdateInfo();
        int const state = game.m_play_state.eState;
        if (!readyStarted && game.m_info_play.fCountDown <= readyLead) {
            readyStarted = true;
            console.StartReadySet();
        }
        if (runFrame < 0 && state == vx::EPlayState_Run) runFrame = frame;
        if (!goal && (state == vx::EPlayState_GoalWait || state == vx::EPlayState_Goal)) {
            goal = true;
            console.SetGoal();
        }
        ASSERT_NE(vx::EPlayState_TimeUp, state) << "the auto-pilot reaches the goal in time";
        if (goal && !result && game.UpdateResult()) {
            result = true;
            console.SetGoalResultPosition();
        }
        std::size_t const heard = world->sounds.oneshots().size();
        console.Update();
        afterGoal += goal ? 1 : 0;
        std::vector<int> const sounds = world->sounds.oneshots();
        if (std::find(sounds.begin() + static_cast<std::ptrdiff_t>(heard), sounds.end(), clRaceConsole::GO_VOICE) !=
            sounds.end()) {
            goVoiceFrame = frame;
        }

        // The time: each change of whole seconds is one second less.
        int const second = static_cast<int>(game.m_info_play.fRestTime);
        if (second != lastSecond && lastSecond > 0 && second >= 0) {
            EXPECT_EQ(lastSecond - 1, second) << frame;
            int const ones = OnesDigit(console);
            EXPECT_EQ(second % 10, ones) << frame;
            if (lastOnes >= 0) {
                EXPECT_EQ((lastOnes + 9) % 10, ones) << frame;
            }
            lastOnes = ones;
            ++secondsFallen;
        }
        lastSecond = second;

        // The position: a change of the cars ahead after the start plays the up or down part.
        int const ahead = game.m_info_rival.nAhead;
        if (ahead != lastAhead && !console.IsReadyActive() && !goal) {
            int const shown = console.GetPosition()->getAnime()->getFrame();
            bool const up = shown >= 121 && shown <= 141;
            bool const down = shown >= 151 && shown <= 171;
            EXPECT_TRUE(ahead < lastAhead ? up : down) << frame << ": " << lastAhead << " to " << ahead << " at " << shown;
            ++positionParts;
        }
        lastAhead = ahead;

        // The position shows one place in every frame, changing or not; at the goal it shows the
        // place the goal fixed.
        clSpriteAnime const& position = *console.GetPosition()->getAnime();
        if (!position.isHidden()) {
            int const shown = position.getDispFrame();
            int const places = (positionFile.shows(shown, POS_INCOMING_IMAGE) ? 1 : 0) +
                               (positionFile.shows(shown, POS_OUTGOING_IMAGE) ? 1 : 0);
            if (places != 1) framesWithoutOnePlace.push_back(frame);
            if (goal && goalPlace < 0) goalPlace = -position.getImageReplace(POS_OUTGOING_IMAGE) - POS_NUMERAL_UV;
        }

        spurtFrames += console.IsLastSpurt() ? 1 : 0;
        std::string name;
        // The city's name coming in, standing and leaving.
        int const cityFrame = readyStarted && console.IsReadyActive() ? console.GetReady()->getCity()->getFrame() : -1;
        if (std::find(pictureFrames.begin(), pictureFrames.end(), frame) != pictureFrames.end()) {
            name = "chicago_frame" + std::to_string(frame);
        } else if ((cityFrame == 15 || cityFrame == 60 || cityFrame == 100) && cityFrame != lastCityFrame) {
            name = "chicago_city" + std::to_string(cityFrame);
        } else if (goVoiceFrame >= 0 && frame == goVoiceFrame + 20) {
            name = "chicago_go";
        } else if (spurtFrames == 60) {
            name = "chicago_last_spurt";
        } else if (afterGoal == 120) {
            name = "chicago_goal";
        }
        lastCityFrame = cityFrame;
        if (!name.empty()) {
            Shot([&] { console.Draw(); }, name);
        } else {
            layer()->begin();
            console.Draw();
            layer()->end();
        }
    }
    EXPECT_TRUE(goal);
    EXPECT_TRUE(result);
    ASSERT_GE(runFrame, 0);
    EXPECT_NEAR(runFrame, goVoiceFrame, 3) << "the go voice comes with the start";
    EXPECT_GT(secondsFallen, 30);
    EXPECT_GT(positionParts, 0) << "the opponents and the player change places";
    EXPECT_EQ(std::vector<int>{}, framesWithoutOnePlace);
    // The race's order at the goal: the place the engine gives the player among the grid by goal
    // times.
    EXPECT_EQ(game.m_play_result.nRank, goalPlace);
    EXPECT_TRUE(console.IsLastSpurt());
    EXPECT_FALSE(console.GetFinish()->getAnime()->isHidden());
    EXPECT_FALSE(console.GetFinishPosition()->getAnime()->isHidden());
    EXPECT_EQ(0, console.GetNitro()->GetNitroRemain()) << "the gauge has gone";
    game.m_race_running = false;
    EXPECT_EQ(game.CSeqEnd(), 0);
}

}  // namespace
