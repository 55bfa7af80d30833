#include "datagen/DataGenerator.h"
#include "toolkit/BuildPaths.h"

#include <cstdio>
#include <string>

// make_sample_data RUN_DIRECTORY [STEP...]: every step, or only the named ones.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample_data RUN_DIRECTORY [STEP...]\n");
        return 2;
    }
    nsDataGen::stContext const context{argv[1], GAME_ASSET_DIR};
    if (argc == 2) {
        if (!nsDataGen::RunSteps(context)) {
            return 1;
        }
        std::printf("[DATAGEN] %zu steps written under %s/data\n", nsDataGen::Steps().size(), context.root.c_str());
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        bool found = false;
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name != argv[i]) continue;
            found = true;
            if (!step.run(context)) {
                std::fprintf(stderr, "[DATAGEN] step %s failed\n", argv[i]);
                return 1;
            }
        }
        if (!found) {
            std::fprintf(stderr, "[DATAGEN] no step named %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("[DATAGEN] %d steps written under %s/data\n", argc - 2, context.root.c_str());
    return 0;
}
