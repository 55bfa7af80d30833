#include "main/GameMain.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Log lines reach a pipe or a file as they are written, in the order they happen, not when a
    // block fills or the game ends.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return GameMain(argc, argv);
}
