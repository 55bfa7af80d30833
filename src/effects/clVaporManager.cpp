#include "effects/clVaporManager.h"

void clVaporManager::Draw() const {}
