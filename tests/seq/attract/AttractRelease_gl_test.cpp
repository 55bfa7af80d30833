// What a start leaves of the attract pages: no image of the attract screens' groups and neither of
// the two fonts stays loaded, and the images of other screens are kept.
#include "AttractTitlePageTest.h"

#include "common/clImageResourceManager.h"
#include "seq/SeqFlowAttract.h"

namespace {

using AttractRelease = AttractTitlePageTest;

TEST_F(AttractRelease, AStartFreesEveryImageOfTheAttractGroupsAndTheFontsButNothingElse) {
    struct stCase {
        int id;
        bool freed;
    };
    stCase const cases[] = {
        {212, true},   // attract movie
        {591, true},   // attract movie photo
        {906, true},   // dress-up title
        {360, true},   // title background, loaded twice
        {448, true},   // the title's linked-cabinet badge
        {803, true},   // attract coin display
        {751, true},   // entry list
        {161, true},   // logo
        {45, true},    // 20-pixel font
        {44, true},    // 16-pixel font
        {819, false},  // game over: released by its own page
        {47, false},   // race HUD
    };
    clImageResourceManager* const resources = clImageResourceManager::getInstance();
    ASSERT_NE(nullptr, resources);
    for (stCase const& c : cases) {
        Paint(c.id, {255, 255, 255, 255});
        resources->load(c.id);
        ASSERT_TRUE(resources->isLive(c.id)) << c.id;
    }
    resources->load(360);
    nsSeqFlowAttract::ReleaseAttractImages();
    for (stCase const& c : cases) {
        EXPECT_EQ(!c.freed, resources->isLive(c.id)) << c.id;
        if (!c.freed) resources->free(c.id, true);
    }
}

}  // namespace
