// The advisory note page: the still picture for 180 frames after it has reported its end, drawn
// at whatever fader level the previous sequence left.
#include "seq/attract/clSeqAdvisoryNoteThead.h"

#include "AttractPageTest.h"

namespace {

constexpr int NOTE_IMAGE = 753;

class AdvisoryNotePage : public AttractPageTest {
protected:
    void SetUp() override {
        AttractPageTest::SetUp();
        Paint(NOTE_IMAGE, {255, 255, 0, 255});
    }
    // The notice animation: frame 0 shows the note picture, frame 1 (never shown) moves it.
    static void WriteNote() {
        std::vector<nsToolkit::stAnmFrame> frames(2);
        frames[0].elements.push_back(nsToolkit::AnmPlace(NOTE_IMAGE, 424, 320));
        frames[1].elements.push_back(nsToolkit::AnmPlace(NOTE_IMAGE, 0, 0));
        WriteAnimation(clSeqAdvisoryNoteThead::ANIME, frames);
    }
};

TEST_F(AdvisoryNotePage, ThePictureStaysForItsEndAndThen180FramesAndTheFaderIsLeftAlone) {
    struct stCase {
        bool picture;  // the animation file is there
        int frames;    // turns until the page has ended
    };
    for (stCase const c : {stCase{false, 181}, stCase{true, 182}}) {
        if (c.picture) {
            WriteNote();
        }
        Fader()->setFade(0.25f, 0.25f, 0.0f, true);
        auto* const page = Fibers().Launch<clSeqAdvisoryNoteThead>();
        ASSERT_NE(nullptr, page);
        Frame(*page);
        RgbaImage const shot = Shot();
        if (c.picture) {
            SavePicture("advisory_note.ppm");
            // The note at (424, 320), 512 x 128, under the fader's 75 % black.
            stRGBA const note = AtLayout(shot, 680, 384);
            EXPECT_NEAR(64, note.r, 8);
            EXPECT_NEAR(64, note.g, 8);
            EXPECT_NEAR(0, note.b, 8);
            EXPECT_TRUE(PixelNear(AtLayout(shot, 100, 100), {0, 0, 0, 0}, 4)) << "frame 1 is never shown";
        }
        int const frames = 1 + RunToEnd(*page);
        EXPECT_EQ(c.frames, frames) << (c.picture ? "with" : "without") << " the picture";
        EXPECT_EQ(0.25f, Fader()->getFade());
        EXPECT_EQ(0.25f, Fader()->getTarget());
        EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
        EndFibers();
    }
}

}  // namespace
