#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The credit display: plays paid for, credits toward the next play and the cost of one play of
// its kind (0 to start, 1 to continue), or free play. The frame (cost of one or two digits, or
// free play) and the cost digits are chosen at construction; plays and partial credits follow
// the counter every update.
class clCredit2D : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 65;
    static constexpr int DIGIT_FIRST = 642;  // credit digits 0..9 are images 642..651
    static constexpr int PLAYS_TENS = 642;
    static constexpr int PLAYS_UNITS = 643;
    static constexpr int PARTIAL_UNITS = 644;
    static constexpr int COST_UNITS = 645;
    static constexpr int PARTIAL_TENS = 646;
    static constexpr int COST_TENS = 647;
    static constexpr int FRAME_ONE_DIGIT = 0;
    static constexpr int FRAME_FREE_PLAY = 1;
    static constexpr int FRAME_TWO_DIGITS = 2;

    explicit clCredit2D(int kind);
    ~clCredit2D() override;
    void Update() override;
    void Draw() override;

    int getKind() const { return m_kind; }

private:
    int Cost() const;
    void ShowPlaysAndPartial(int cost);

    int m_kind;  // COIN_COST: 0 start, 1 continue
};
