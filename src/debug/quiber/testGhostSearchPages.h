#pragma once

// The four ghost-store search pages.
#include "debug/quiber/testGhostSearchDefault.h"
#include "debug/quiber/testGhostSearchLast.h"
#include "debug/quiber/testGhostSearchNonPinPlayer.h"
#include "debug/quiber/testGhostSearchPinPlayer.h"
