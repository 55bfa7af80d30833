#include "effects/clBlackMarkManager.h"

void clBlackMarkManager::Draw() const {}
