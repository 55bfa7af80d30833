// The nitro information after the race of a player without PIN: its cue sounds in rising frame
// order, the skip only for a continued play or a PIN player, the PIN offer and the registration
// as children (the registration killed unrun on a no), the explosion after a registration, join
// state 23 every frame, and the own car's pictures in the animation.
#include "seq/ScreenHarness.h"
#include "support/TestNames.h"

#include "common/clSpriteAnime.h"
#include "seq/clSeqNitroInfoToPinRegisterThread.h"
#include "seq/clSeqPinRegisterThread.h"
#include "system/SeqLaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Screen = clSeqNitroInfoToPinRegisterThread;

constexpr int SE_NITRO_GRAPHIC = 19;
constexpr int VOICE_GOT_NITRO = 179;
constexpr int VOICE_PIN_OFFER = 181;
constexpr int VOICE_REGISTER_OPENS = 139;
constexpr int ENTER = 11;
constexpr int BUDGET = 3600;

class NitroInfo : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        game()->m_use_pin = false;
        game()->m_continue = false;
        game()->m_pin_registered = false;
    }

    // The frame the offer voice played in (the nitro animation has ended or was skipped), -1 before.
    int OfferFrame() const {
        std::vector<int> const frames = OneshotFrames(VOICE_PIN_OFFER);
        return frames.empty() ? -1 : frames.front();
    }
    int RegisterOpenFrame() const {
        std::vector<int> const frames = OneshotFrames(VOICE_REGISTER_OPENS);
        return frames.empty() ? -1 : frames.front();
    }

    // The one-shots of the cue table played in order, each with its frame.
    std::vector<int> CueSounds(int from, int to) const {
        std::set<int> const cueIds(std::begin(Screen::se_arr), std::end(Screen::se_arr));
        std::vector<int> out;
        for (auto const& call : sound.calls()) {
            if (call.kind == nsAudio::SNDRecord::ONESHOT_PLAY && cueIds.count(call.id) != 0 && call.stamp >= from &&
                call.stamp < to) {
                out.push_back(call.id);
            }
        }
        return out;
    }

    // The player: view change held over frames 5-7; the offer answered yes (pedal) or no (step
    // right, then pedal) 40 frames after the offer voice; a PIN typed after the registration opened.
    stRun Play(bool answerYes, std::string const& pin) {
        script = [this, answerYes, pin](int frame) {
            stScreenInput in;
            in.viewChange = frame >= 5 && frame <= 7;
            int const offer = OfferFrame();
            if (offer >= 0) {
                if (answerYes && frame == offer + 40) in.pedal = true;
                if (!answerYes && frame == offer + 40) in.wheel = +1;
                if (!answerYes && frame == offer + 60) in.pedal = true;
            }
            int const opened = RegisterOpenFrame();
            if (opened >= 0) {
                int const k = (frame - opened - 10) / 2;
                bool const keyFrame = frame >= opened + 10 && (frame - opened - 10) % 2 == 0;
                if (keyFrame && k >= 0 && k < static_cast<int>(pin.size())) {
                    in.tenKey = pin[static_cast<std::size_t>(k)] == '#' ? ENTER : pin[static_cast<std::size_t>(k)] - '0';
                }
            }
            return in;
        };
        watch = [this](int) { m_check_new_connect.push_back(clNet::getInstance()->GetCheckNewConnect()); };
        return RunScreen(&SeqNitroInfoToPinRegister, BUDGET);
    }

    std::vector<bool> m_check_new_connect;

    // The run directory's "data" shows the sample tree but for one file of this test's own: the
    // directories on the file's path become real ones whose other entries link to the tree's.
    static void OverlayDataFile(std::string const& relative, std::string const& content) {
        namespace fs = std::filesystem;
        fs::path const tree = fs::path(SampleTreeRoot()) / "data";
        fs::path here = "data";
        fs::path from = tree;
        fs::path const file = relative;
        fs::remove(here);
        for (auto part = file.begin(); part != file.end(); ++part) {
            fs::create_directory(here);
            for (fs::directory_entry const& entry : fs::directory_iterator(from)) {
                fs::path const name = entry.path().filename();
                if (name != *part) fs::create_symlink(entry.path(), here / name);
            }
            if (std::next(part) == file.end()) {
                std::ofstream(here / *part, std::ios::binary) << content;
                break;
            }
            here /= *part;
            from /= *part;
        }
    }
};

struct stNitroCase {
    char const* name;
    bool continued;
    bool pinPlayer;
    bool answerYes;
    std::string pin;   // typed on the registration screen
    bool skipped;      // the view change ended the animation early
    bool registered;
    bool registerRan;  // the registration screen opened
};

void PrintTo(stNitroCase const& c, std::ostream* os) { *os << c.name; }

std::vector<stNitroCase> const NITRO_CASES = {
    {"a first play without PIN cannot skip; no kills the registration", false, false, false, "", false, false, false},
    {"a continued play skips; yes and a PIN registered end with the explosion", true, false, true, "2468#", true, true,
     true},
    {"a PIN player skips; yes without a completed registration shows no explosion", false, true, true, "", true, false,
     true},
};

class NitroInfoCases : public NitroInfo, public ::testing::WithParamInterface<stNitroCase> {};

TEST_P(NitroInfoCases, RunsTheOfferAndTheRegistrationByTheAnswer) {
    stNitroCase const& c = GetParam();
    game()->m_continue = c.continued;
    game()->m_use_pin = c.pinPlayer;
    stRun const run = Play(c.answerYes, c.pin);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    int const offer = OfferFrame();
    ASSERT_GE(offer, 0);
    if (c.skipped) {
        EXPECT_LT(offer, 20) << "the view change jumped to the end";
    } else {
        EXPECT_GE(offer, Screen::NITRO_FRAMES) << "the animation played to its end";
        // The sample sheet's nine nitro cues rise: each sounds once, in order.
        EXPECT_EQ(std::vector<int>(std::begin(Screen::se_arr), std::begin(Screen::se_arr) + Screen::NITRO_CUES),
                  CueSounds(0, offer));
    }
    EXPECT_EQ(c.answerYes ? 1 : 2, game()->m_pin_yn);
    EXPECT_EQ(c.registerRan, RegisterOpenFrame() >= 0);
    EXPECT_EQ(c.registered, game()->m_pin_registered);
    EXPECT_EQ(c.registered, game()->m_use_pin && !c.pinPlayer);
    EXPECT_EQ(c.registered ? 1u : 0u, OneshotFrames(VOICE_GOT_NITRO).size()) << "the explosion's voice";
    EXPECT_EQ(c.registered ? 2u : 1u, OneshotFrames(SE_NITRO_GRAPHIC).size());
    if (c.registered) {
        EXPECT_EQ((std::vector<int>{Screen::se_arr[9], Screen::se_arr[10]}),
                  CueSounds(OneshotFrames(VOICE_GOT_NITRO).front(), run.frames + 1))
            << "the explosion's two cues";
    }
    EXPECT_EQ((std::vector<int>{clSeqPinRegisterThread::JOIN_STATE, Screen::JOIN_STATE}), PublishedSequence("join"))
        << "25 when the registration is built with the screen, then 23 in every frame";
    // New connections are held off only while the registration runs.
    bool const heldOff = std::find(m_check_new_connect.begin(), m_check_new_connect.end(), false) != m_check_new_connect.end();
    EXPECT_EQ(c.registerRan, heldOff);
    EXPECT_TRUE(clNet::getInstance()->GetCheckNewConnect());
}

INSTANTIATE_TEST_SUITE_P(Cases, NitroInfoCases, ::testing::ValuesIn(NITRO_CASES),
                         [](auto const& info) { return nsTestNames::FromSentence(info.param.name); });

// A fiber that only holds its slot.
class clSlotHolder : public clFiber {
public:
    void Draw() override {}
    void Run(void*) {
        for (;;) Yield();
    }
};

TEST_F(NitroInfo, WithoutASlotForTheRegistrationAYesEndsWithoutIt) {
    // Two slots are left: the screen and its PIN offer; the registration finds none.
    std::string log;
    testing::internal::CaptureStdout();
    script = [this](int frame) {
        stScreenInput in;
        in.viewChange = frame >= 5 && frame <= 7;
        in.pedal = OfferFrame() >= 0 && frame == OfferFrame() + 40;
        return in;
    };
    game()->m_continue = true;
    stRun const run = RunScreen(
        [] {
            int free = 0;
            for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) free += fibers().Slot(i).isAlive() ? 0 : 1;
            for (int i = 0; i < free - 2; ++i) fibers().Launch<clSlotHolder>()->Suspend();
            clFiber* const screen = CreateNitroInfoToPinRegister();
            EXPECT_NE(nullptr, screen);
            screen->Suspend();
            screen->Resume();
            fibers().SetDraw(screen);
            return app()->Exec(screen);
        },
        BUDGET);
    log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(run.overran);
    EXPECT_NE(std::string::npos, log.find("[SEQ] no free fiber slot for pin register")) << log;
    EXPECT_EQ(1, game()->m_pin_yn) << "the offer ran and was answered yes";
    EXPECT_FALSE(game()->m_pin_registered);
    EXPECT_TRUE(OneshotFrames(VOICE_GOT_NITRO).empty()) << "no explosion";
}

TEST_F(NitroInfo, CuesSoundInRisingFrameOrderAndOneNotAboveTheLastSoundedNever) {
    // Cues are taken by frame, not by their place in the row: the 10 sounds before the 20; the
    // second 100 is not above the 100 just sounded, and the zeros are not above the start.
    OverlayDataFile("csv/adjust_2d/menu_param.csv",
                    "<<menu_param>>\r\nName,se01,se02,se03,se04,se05,se06,se07,se08,se09,se10,se11\r\n"
                    "GetNitro,20,10,100,100,200,0,0,0,0,0,0\r\n<<end_menu_param>>\r\n");
    Play(false, "");
    int const offer = OfferFrame();
    ASSERT_GE(offer, Screen::NITRO_FRAMES);
    EXPECT_EQ((std::vector<int>{Screen::se_arr[1], Screen::se_arr[0], Screen::se_arr[2], Screen::se_arr[4]}),
              CueSounds(0, offer));
}

TEST_F(NitroInfo, TheAnimationShowsTheOwnCarsPictures) {
    std::array<std::array<int, 4>, 8> const expected = {{
        {1105, 1290, 1106, 1291},
        {1214, 1481, 1215, 1482},
        {1110, 1294, 1111, 1295},
        {1108, 1292, 1109, 1293},
        {757, 1169, 758, 1170},
        {907, 1238, 908, 1239},
        {823, 1216, 824, 1217},
        {1165, 1376, 1166, 1377},
    }};
    for (int car = 1; car <= 8; ++car) {
        Screen::clGetNitroBG const nitro(car);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(expected[static_cast<std::size_t>(car - 1)][static_cast<std::size_t>(i)],
                      nitro.getAnime()->getImageReplace(Screen::img_rep_base_id[i]))
                << "car " << car << " picture " << i;
        }
    }
    Screen::clGetNitroBG const outside(12);
    EXPECT_EQ(1377, outside.getAnime()->getImageReplace(828)) << "a car id above 8 counts as 8";
}

TEST_F(NitroInfo, PictureOfTheOwnCarDiffersOnlyWhereTheCarIs) {
    std::map<int, RgbaImage> pictures;
    for (int const car : {1, 6}) {
        clGame::SetStGamePlayerCarId(&ownEntry(), car);
        CaptureFrame(40);
        RunScreen(&SeqNitroInfoToPinRegister, 42);
        ASSERT_TRUE(HasPicture(40));
        SavePicture(40, "nitro_info_car" + std::to_string(car));
        pictures[car] = Picture(40);
    }
    // The car pictures stand at (40..552, 210..466) and (700..1212, 210..466) and below them, the
    // car's name in their middle; the title above them is the same for every car.
    auto differs = [&pictures](int x, int y) {
        stRGBA const a = pictures[1].at(x, ScreenHarness::LAYER_H - 1 - y);
        stRGBA const b = pictures[6].at(x, ScreenHarness::LAYER_H - 1 - y);
        return a.r != b.r || a.g != b.g || a.b != b.b;
    };
    int carDiffers = 0;
    int titleDiffers = 0;
    for (int x = 60; x < 500; x += 4) {
        for (int y = 226; y < 460; y += 16) {
            carDiffers += differs(x, y) ? 1 : 0;
        }
        titleDiffers += differs(x + 520, 60) ? 1 : 0;
    }
    EXPECT_GT(carDiffers, 10) << "the name of another car";
    EXPECT_EQ(0, titleDiffers);
}

}  // namespace
