#include "datagen/DataGenerator.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data RUN_DIRECTORY\n");
        return 2;
    }
    nsDataGen::stContext const context{argv[1], GAME_ASSET_DIR};
    if (!nsDataGen::RunSteps(context)) {
        return 1;
    }
    std::printf("[DATAGEN] %zu steps written under %s/data\n", nsDataGen::Steps().size(), context.root.c_str());
    return 0;
}
