/*
 * Turns the command line into a context and runs the data steps with it. All arguments are read
 * before a step starts, so --labels takes effect wherever it stands. Without names RunSteps does
 * the work; otherwise the named steps run in the order given. The exit code is 2 for bad
 * arguments, 1 for a failed step and 0 for success.
 */
#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"

#include <cstdio>
#include <string>
#include <vector>

// make_sample_data RUN_DIRECTORY [--labels] [STEP...]: every step, or only the named ones; with
// --labels the image table's pictures carry their ids and file names instead of what they show.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample_data RUN_DIRECTORY [--labels] [STEP...]\n");
        return 2;
    }
    nsDataGen::stContext context{argv[1], GAME_ASSET_DIR};
    std::vector<char*> steps;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--labels") {
            context.labels = true;
        } else {
            steps.push_back(argv[i]);
        }
    }
    if (steps.empty()) {
        if (!nsDataGen::RunSteps(context)) {
            return 1;
        }
        std::printf("[DATAGEN] %zu steps written under %s/data\n", nsDataGen::Steps().size(), context.root.c_str());
        return 0;
    }
    for (char const* name : steps) {
        bool found = false;
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name != name) continue;
            found = true;
            if (!step.run(context)) {
                std::fprintf(stderr, "[DATAGEN] step %s failed\n", name);
                return 1;
            }
        }
        // A name is looked up only when its turn comes, so the steps named before an unknown one
        // have already run.
        if (!found) {
            std::fprintf(stderr, "[DATAGEN] no step named %s\n", name);
            return 2;
        }
    }
    std::printf("[DATAGEN] %zu steps written under %s/data\n", steps.size(), context.root.c_str());
    return 0;
}
