#pragma once

#include "system/clFiber.h"

#include <memory>

class clOperationManual;
class clSpriteAnime;
class clTimeCount;

// The stage tables of stage select, by tile 0-3.
namespace nsStageSelectMenu {
constexpr int TILE_COUNT = 4;
constexpr int FIRST_TILE = 1;
constexpr int courseId[TILE_COUNT] = {4, 3, 1, 2};
constexpr int img_scroll[TILE_COUNT] = {471, 472, 902, 801};
constexpr int img_bg[TILE_COUNT] = {903, 904, 1232, 1183};
constexpr int img_name[TILE_COUNT] = {415, 416, 802, 742};
constexpr int img_dot[TILE_COUNT] = {77, 78, 79, 80};
constexpr int img_parts_l[TILE_COUNT] = {544, 545, 977, 900};
constexpr int img_parts_s[TILE_COUNT] = {546, 547, 978, 901};
constexpr int voice_id[TILE_COUNT] = {135, 136, 137, 138};
}  // namespace nsStageSelectMenu

// Stage select, the second entry screen of a play: one of the four cities from a row of tiles
// against a 15-second countdown; when the count runs out the tile under the cursor is taken. The
// course goes into the play. While the PIN overlay is open the screen hides its widgets and stops
// updating them.
class clSeqStageSelectThread : public clFiber {
public:
    static constexpr char const* NAME = "stage select";

    clSeqStageSelectThread();
    ~clSeqStageSelectThread() override;

    void Run(void* argument);
    void Draw() override;
    // One frame of the widgets' updates, then the fiber's turn ends.
    void Yield();

    // Steps of the body.
    void InitStageAnime();
    void UpdateStageAnime();
    void DrawStageAnime();
    void ChangeStage(int oldTile, int newTile);
    void DecideStage();

    // What the screen shows, for its owner's tests.
    int GetTile() const;
    int GetCount() const;
    bool IsBusy() const;
    clSpriteAnime* GetTileAnime(int tile) const;
    clOperationManual* GetGuide() const { return m_guide.get(); }

private:
    struct stPimpl;

    float m_seconds = 0.0f;  // s since the last countdown step
    bool m_first_run = true;
    std::unique_ptr<stPimpl> m_pimpl;
    std::unique_ptr<clOperationManual> m_guide;
    std::unique_ptr<clTimeCount> m_count;
};

// Builds stage select in a free slot (the caller suspends it at once); null, with a log line,
// when no slot is free.
clFiber* CreateSeqStageSelect();
// Runs stage select on its own until it ends; returns the next-sequence id.
int SeqStageSelect();
