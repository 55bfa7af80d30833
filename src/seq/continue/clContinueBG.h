#pragma once

#include "seq/util/menu/common/clCommonBG.h"

namespace nsContinue {

// The continue screen's looping background: the menus' common background animation, entered into
// its own sprite manager, which the screen draws before the widget.
class clContinueBG : public clCommonBG {};

}  // namespace nsContinue
