#pragma once

#include <functional>
#include <string>
#include <vector>

// The sample data tree is written by steps, one per kind of file, each in a file of its own that
// registers itself with DATAGEN_STEP. Steps run in name order, so the output never depends on the
// link order.
namespace nsDataGen {

struct stContext {
    std::string root;       // the tree's root: files go to root + "/data/..."
    std::string assetDir;   // the repository's authored assets (shaders and the like)
    bool labels = false;    // the image table's pictures labelled with their ids and names, for developers
};

using StepFunction = std::function<bool(stContext const&)>;

struct stStep {
    std::string name;
    StepFunction run;
};

std::vector<stStep>& Steps();

struct clStepRegistrar {
    clStepRegistrar(char const* name, StepFunction run);
};

// Runs every step in name order; false (with a message) at the first that fails.
bool RunSteps(stContext const& context);

// A tree written by the same generator that already holds the outputs of its costly steps (the
// default ghosts' recorded trails): those steps copy from it instead of recording again. Empty,
// the default, for none.
void SetPrebuiltRoot(std::string root);
std::string const& PrebuiltRoot();

// Writes bytes to root-relative path, making the parent directories; false on any failure.
bool WriteFile(stContext const& context, std::string const& relativePath, std::string const& bytes);

}  // namespace nsDataGen

#define DATAGEN_CONCAT_INNER(a, b) a##b
#define DATAGEN_CONCAT(a, b) DATAGEN_CONCAT_INNER(a, b)
#define DATAGEN_STEP(name, function) \
    static ::nsDataGen::clStepRegistrar DATAGEN_CONCAT(s_datagenStep, __LINE__)(name, function)
