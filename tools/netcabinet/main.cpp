// net_cabinet: one cabinet's link as a program of its own, for the multi-cabinet tests and for a
// developer who wants to watch cabinets find each other in network namespaces.
//
//   net_cabinet ROOT GROUP PCB TOTAL [FRAME_MS]
//
// ROOT holds save0/ifconfig.txt (the address the harness gave this cabinet, in the address
// script's format). The link's shell commands are not run: they are appended to
// ROOT/commands.txt. Commands on standard input, one per line: "state N" (publish join state N),
// "quit". Standard output gets one line whenever the cabinet's view changes:
//   connect=<mask> master=<pcb> found=<count> state=<s0>,<s1>,<s2>,<s3>
#include "common/clCommandRunner.h"
#include "network/clNet.h"

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

class clFileCommandRunner : public clCommandRunner {
public:
    explicit clFileCommandRunner(std::string path) : m_path(std::move(path)) {}
    int Run(std::string const& command) override {
        std::ofstream(m_path, std::ios::app) << command << "\n--\n";
        return 0;
    }

private:
    std::string m_path;
};

volatile std::sig_atomic_t g_quit = 0;

void OnTerm(int) {
    g_quit = 1;
}

// A line from standard input when one is ready; empty otherwise.
std::string PollLine() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0) {
        return {};
    }
    char buffer[128];
    if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) {
        g_quit = 1;
        return {};
    }
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: net_cabinet ROOT GROUP PCB TOTAL [FRAME_MS]\n");
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGTERM, OnTerm);
    std::string const root = argv[1];
    int const frameMs = argc > 5 ? std::atoi(argv[5]) : 16;
    clCommandRunner::Install(std::make_unique<clFileCommandRunner>(root + "/commands.txt"));

    clNet::stConfig config;
    config.root = root;
    config.timeouts.connect = std::chrono::milliseconds(1000);
    config.timeouts.send = std::chrono::milliseconds(1000);
    config.timeouts.receive = std::chrono::milliseconds(1500);
    config.timeouts.destroy = std::chrono::milliseconds(2000);
    config.pingTargetsWait = std::chrono::milliseconds(100);
    auto net = std::make_unique<clNet>(config);
    net->setGroup(std::atoi(argv[2]));
    net->setPcbId(std::atoi(argv[3]));
    net->setTotalMachine(std::atoi(argv[4]));
    net->setInterfaceAddress();
    net->start();

    std::string last;
    while (g_quit == 0) {
        std::string const command = PollLine();
        if (command.rfind("state ", 0) == 0) {
            net->setJoinState(std::atoi(command.c_str() + 6));
        } else if (command.rfind("quit", 0) == 0) {
            break;
        }
        net->update();
        char line[160];
        std::snprintf(line, sizeof line, "connect=%d master=%d found=%d state=%d,%d,%d,%d", net->getConnectFlag(),
                      net->getMaster(), net->getFoundCount(), net->getJoinState(0), net->getJoinState(1),
                      net->getJoinState(2), net->getJoinState(3));
        if (last != line) {
            last = line;
            std::printf("%s\n", line);
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    }
    net.reset();
    clNet::sm_instance = nullptr;
    return 0;
}
