#pragma once

#include "draw/MDLRoot.h"
#include "draw/clModelFileCheck.h"
#include "draw/tePooledFile.h"

struct stModelFileTraits {
    using Root = MDLRoot;
    static constexpr char const* Label = "model";
    static constexpr clFilePool::Checker Check = clModelFileCheck::CheckModel;
};

// A handle on one model file of the process-wide model pool.
class clModel : public tePooledFile<stModelFileTraits> {
public:
    using tePooledFile::tePooledFile;
};
