#pragma once

#include "draw/MTNRoot.h"
#include "draw/clModelFileCheck.h"
#include "draw/tePooledFile.h"

struct stMotionFileTraits {
    using Root = MTNRoot;
    static constexpr char const* Label = "motion";
    static constexpr clFilePool::Checker Check = clModelFileCheck::CheckMotion;
};

// A handle on one motion file of the process-wide motion pool.
class clMotion : public tePooledFile<stMotionFileTraits> {
public:
    using tePooledFile::tePooledFile;
};
