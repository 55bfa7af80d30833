#pragma once

#include "AttractPageTest.h"

#include "common/clCSVObjectManager.h"
#include "datagen/AttractTitleSample.h"
#include "seq/attract/AttractPage.h"
#include "datagen/MenuWidgetAnime.h"
#include "system/clCoin.h"

#include <cstdlib>
#include <functional>

// The attract page fixture with the logo pages', the title's and the overlay's sample animations,
// the sample parameter sheet and the coin counter, and one colour per picture those pages show.
class AttractTitlePageTest : public AttractPageTest {
protected:
    static constexpr SpriteTestImages::Rgba NOTICE = {0, 0, 255, 255};       // 753
    static constexpr SpriteTestImages::Rgba SHORT_LOGO = {255, 0, 0, 255};   // 161
    static constexpr SpriteTestImages::Rgba FULL_LOGO = {0, 255, 0, 255};    // 245
    static constexpr SpriteTestImages::Rgba SAN_FRANCISCO = {255, 128, 0, 255};  // 360
    static constexpr SpriteTestImages::Rgba LONDON = {0, 160, 255, 255};     // 707
    static constexpr SpriteTestImages::Rgba LINK_MARK = {255, 255, 0, 255};  // 553

    void SetUp() override {
        AttractPageTest::SetUp();
        for (nsDataGen::stSampleAnime const& anime : nsDataGen::AttractTitleAnimes()) {
            Write(sprite_anime_data_file[anime.number], anime.bytes);
        }
        Write("data/csv/load_csv/seq_param.csv", nsDataGen::SeqParamSheet());
        Paint(753, NOTICE);
        Paint(161, SHORT_LOGO);
        Paint(245, FULL_LOGO);
        Paint(360, SAN_FRANCISCO);
        Paint(707, LONDON);
        Paint(553, LINK_MARK);
        for (int id = 448; id <= 451; ++id) Paint(id, {255, 255, 255, 255});
        new clCoin();
        new clCSVObjectManager(8);
    }
    void TearDown() override {
        EndFibers();
        clCSVObjectManager::destroyInstance();
        clCoin::destroyInstance();
        AttractPageTest::TearDown();
    }

    // Runs page T from its first turn to its end, calling watch after every frame while it lives;
    // returns the next-sequence id it set.
    template <typename T>
    int RunPage(std::function<void(T&, int frame)> const& watch = {}, int limit = 3000) {
        clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
        T* const page = Fibers().Launch<T>();
        EXPECT_NE(nullptr, page);
        if (page == nullptr) return -1;
        Fibers().SetDraw(page);
        for (int frame = 0; !page->IsKilled() && frame < limit; ++frame) {
            Frame(*page);
            if (watch && !page->IsKilled()) watch(*page, frame);
        }
        EXPECT_TRUE(page->IsKilled());
        EndFibers();
        return clApplication::getInstance()->GetNextSeqId();
    }

    static bool Is(stRGBA const& p, SpriteTestImages::Rgba const& c) {
        return std::abs(p.r - c[0]) < 24 && std::abs(p.g - c[1]) < 24 && std::abs(p.b - c[2]) < 24;
    }
    // The picture in the middle of the layout.
    static stRGBA Middle() { return AtLayout(Shot(), 680.0f, 384.0f); }
};
