// althmand: the thread-priority daemon. Runs beside the game with the privilege to change
// scheduling (root or CAP_SYS_NICE) and applies the requests that the game's audio threads write
// into its named pipe:
//   althmand [PIPE]      (default: $ALTHMAN_PIPE, else /var/althmand/pipe; made when missing)
#include "AlthmandServer.h"

#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> s_stop{false};

void OnSignal(int) { s_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
    std::string const path = argc > 1 ? argv[1] : althman_pipe_path();
    if (!AlthmandMakePipe(path)) {
        std::fprintf(stderr, "althmand: %s is not a named pipe and cannot be made one\n", path.c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("althmand: serving %s\n", path.c_str());
    return AlthmandServe(path, AlthmandApply, s_stop) ? 0 : 1;
}
