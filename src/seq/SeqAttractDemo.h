#pragma once

#include "seq/attract/clSeqAttractDemoThread.h"
