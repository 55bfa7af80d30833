#pragma once

#include "seq/util/menu/rule/clGameRulePage2D.h"

// Rule page 2 ("sel_rule2.anm"), shown to players without a PIN.
class clGameRule2_2D : public clGameRulePage2D {
public:
    static constexpr int ANIME = 113;

    clGameRule2_2D() : clGameRulePage2D(ANIME) {}
};
