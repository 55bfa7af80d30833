// The attract overlay: the link mark only while player data moves, and the link-group agreement
// flag refreshed every frame.
#include "AttractTitlePageTest.h"

#include "seq/attract/clSeqAttractCommonThread.h"
#include "seq/attract/clSeqTitleThread.h"

namespace {

using clAttractOverlay = AttractTitlePageTest;

// One overlay lives through the whole table, so the rows also check that the mark goes by the
// current fields and not by an earlier state; each pass therefore writes all three inputs anew.
TEST_F(clAttractOverlay, TheLinkMarkIsDrawnOnlyWhilePlayerDataMoves) {
    struct stCase {
        char const* name;
        bool merging;
        bool receiving;
        int registering;
        bool marked;
    };
    // Each marked row raises a single input, which shows that any one of the three is enough: the
    // last has both flags false and a count of 2, and still expects the mark.
    stCase const cases[] = {
        {"no link activity", false, false, 0, false},
        {"a merge transfers", true, false, 0, true},
        {"player data arrives", false, true, 0, true},
        {"received players wait to be registered", false, false, 2, true},
    };
    clSeqAttractCommonThread* const overlay = Fibers().Launch<clSeqAttractCommonThread>();
    ASSERT_NE(nullptr, overlay);
    clGame* const game = clGame::getInstance();
    game->m_overlay = overlay;
    for (stCase const& c : cases) {
        game->m_merging = c.merging;
        game->m_merge_receiving = c.receiving;
        game->m_regist_count = c.registering;
        // Lowered before the frames run, so that finding it true afterwards proves this pass
        // raised it and not the one before.
        game->m_link_group_agreed = false;
        Frame(*overlay);
        Frame(*overlay);
        EXPECT_EQ(c.marked, overlay->isDataMoving()) << c.name;
        EXPECT_EQ(c.marked, Is(AtLayout(Shot(), 100.0f, 60.0f), LINK_MARK)) << c.name;
        EXPECT_TRUE(game->m_link_group_agreed) << c.name << ": refreshed from the link";
        if (c.marked) SavePicture("attract_overlay_mark.ppm");
    }
    EndFibers();
    // Checked after EndFibers, because the pointer set by hand above has to be cleared when the
    // overlay's fiber ends.
    EXPECT_EQ(nullptr, game->m_overlay) << "the pages never draw an overlay that is gone";
}

}  // namespace

namespace {

TEST_F(clAttractOverlay, TheMarkAnimatesAboveTheTitleWhilePlayerDataMoves) {
    clSeqAttractCommonThread* const overlay = Fibers().Launch<clSeqAttractCommonThread>();
    ASSERT_NE(nullptr, overlay);
    clGame* const game = clGame::getInstance();
    game->m_overlay = overlay;
    for (bool const moving : {false, true}) {
        game->m_merging = moving;
        bool marked = false;
        bool title = false;
        RunPage<clSeqTitleThread>([&](clSeqTitleThread&, int) {
            // Only the first fully faded-in frame with the San Francisco picture is sampled.
            // Without the check on title below, a run that never got there would leave marked
            // false and pass the unmoving case.
            if (Fader()->getFade() == 1.0f && Is(Middle(), SAN_FRANCISCO) && !title) {
                title = true;
                marked = Is(AtLayout(Shot(), 100.0f, 60.0f), LINK_MARK);
                if (moving) SavePicture("title_with_link_mark.ppm");
            }
        });
        clAtractGame::getInstance()->m_state = 1;
        EXPECT_TRUE(title) << moving;
        EXPECT_EQ(moving, marked) << moving;
        // RunPage reaps every fiber, the overlay too: a new one for the next case.
        if (!moving) {
            clSeqAttractCommonThread* const next = Fibers().Launch<clSeqAttractCommonThread>();
            ASSERT_NE(nullptr, next);
            // Must be set before the next RunPage, as the old pointer names a reaped fiber.
            game->m_overlay = next;
        }
    }
}

}  // namespace
