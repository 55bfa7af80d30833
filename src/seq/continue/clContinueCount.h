#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

namespace nsContinue {

// The continue animation with the coins still needed for a continue: while the credits fall short
// (and free play is off) the digit pictures at the ones and tens places, and their reflections,
// show the number owed; once decided they go back to the animation's own pictures.
class clContinueCount : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 62;
    static constexpr int ONES = 1141;           // the ones digit's picture in the animation
    static constexpr int TENS = 1142;           // the tens digit's picture
    static constexpr int ONES_REFLECTION = 1559;
    static constexpr int TENS_REFLECTION = 1560;
    static constexpr int BLANK = 1;             // an image that draws nothing
    // Digits 0-9 and their mirrored reflections.
    static constexpr int img_coin_id[10] = {1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150};
    static constexpr int img_coin_add_id[10] = {1559, 1560, 1561, 1562, 1563, 1564, 1565, 1566, 1567, 1568};
    static constexpr int const* img_id_table[2] = {img_coin_id, img_coin_add_id};

    clContinueCount();
    ~clContinueCount() override;
    void Update() override;
    void Draw() override;
    void Decide() override;

    // Credits still to insert for a continue at this cost: nothing at a cost of 0 or less, else
    // the cost less the credits toward it (the whole cost when the credits are a multiple of it).
    static int CoinsNeeded(int credits, int cost);
    // Shows need (0-99) on the digit pictures; a single digit leaves the tens place blank.
    void ShowNeed(int need);
};

}  // namespace nsContinue
