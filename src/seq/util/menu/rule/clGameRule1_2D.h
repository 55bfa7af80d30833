#pragma once

#include "seq/util/menu/rule/clGameRulePage2D.h"

// Rule page 1 ("sel_rule1.anm"), shown to every player.
class clGameRule1_2D : public clGameRulePage2D {
public:
    static constexpr int ANIME = 112;

    clGameRule1_2D() : clGameRulePage2D(ANIME) {}
};
