#pragma once

#include "seq/util/menu/rule/clGameRulePage2D.h"

// Rule page 3 ("sel_rule3.anm"), shown to PIN players.
class clGameRule3_2D : public clGameRulePage2D {
public:
    static constexpr int ANIME = 114;

    clGameRule3_2D() : clGameRulePage2D(ANIME) {}
};
