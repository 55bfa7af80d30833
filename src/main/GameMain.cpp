#include "main/GameMain.h"

#include "main/clCommandLine.h"

#include <cstdio>

int GameMain(int argc, char** argv) {
    std::printf("main\n");
    clCommandLine const options(argc, argv);
    if (options.isUsageWanted()) {
        for (auto const& line : clCommandLine::UsageLines()) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    return 0;
}
