// headless_race: one race of the race engine without a window, the auto-pilot at the wheel.
//
//   headless_race --city chicago|london|sanfrancisco|newyork [--mode single|timeattack]
//                 [--car 1..8] [--trail FILE]... [--cpu]... [--seconds S] [--seed N] [--rate HZ]
//                 [--pace F] [--record FILE] [--link GROUP/PCB/TOTAL --root DIR [--frame-ms MS]]
//
// Opponents take the target slots in the order given: --trail replays a trail file, --cpu asks
// for a CPU rival. Prints the result record, every grid slot's goal time and place, and the hash
// of every frame's output records. --seconds is the race length: the longest race time run before
// the program stops with the race unfinished; --pace scales the auto-pilot's target speed (the
// course's reference pace times F); --record saves the player's run as a trail file.
//
// --link races a Battle over the cabinet link: this process is cabinet PCB of TOTAL in link group
// GROUP, its run directory DIR holds save0/ifconfig.txt with the address it is to have. It waits
// until every cabinet is linked and has answered (at the real frame rate), then steps one race step
// every MS milliseconds (16 by default) and
// ends when every cabinet's goal time is known to all, or with "link: lost" (exit status 3) when
// the link gives up.
#include "game/CityName.h"
#include "toolkit/HeadlessLink.h"
#include "toolkit/HeadlessRace.h"
#include "Zevi/vxTrailFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

char const USAGE[] =
    "usage: headless_race --city chicago|london|sanfrancisco|newyork [--mode single|timeattack]\n"
    "                     [--car 1..8] [--trail FILE]... [--cpu]... [--seconds S] [--seed N]\n"
    "                     [--rate HZ] [--pace F] [--record FILE]\n"
    "                     [--link GROUP/PCB/TOTAL --root DIR [--frame-ms MS]]\n";

// A refused command line: what was wrong and what is accepted, then the usage; status 2.
int Refuse(std::string const& why) {
    std::fprintf(stderr, "headless_race: %s\n%s", why.c_str(), USAGE);
    return 2;
}

// "--option value: " and what the option accepts.
std::string Refused(std::string const& option, char const* value, char const* accepted) {
    return option + " " + value + ": " + accepted;
}

bool ParseNumber(char const* text, double low, double high, double* value) {
    char* end = nullptr;
    double const v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
    *value = v;
    return true;
}

// Why a trail file cannot be raced, or empty when it can.
std::string TrailProblem(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::strerror(errno);
    }
    std::vector<uint8_t> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vx::STrailContent content;
    std::string error;
    if (!vx::DecodeTrailFile(bytes.data(), bytes.size(), &content, &error)) {
        return error;
    }
    return "";
}

// Why the trail to be recorded cannot be written there, or empty when it can. A file made only to
// find out is removed again.
std::string RecordProblem(std::string const& path) {
    bool const existed = access(path.c_str(), F_OK) == 0;
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return std::strerror(errno);
    }
    close(fd);
    if (!existed) {
        unlink(path.c_str());
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    nsToolkit::stHeadlessRace race;
    bool city = false;
    int group = 0;
    std::string root;
    double frameMs = 16.0;
    std::size_t const maxOpponents = 7;
    for (int i = 1; i < argc; ++i) {
        std::string const option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (option == "--cpu") {
            if (race.opponents.size() >= maxOpponents) {
                return Refuse("--cpu: an eighth opponent; at most 7 --trail and --cpu in all");
            }
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::CPU, ""});
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            return Refuse(option + ": not an option (--help lists them)");
        }
        if (i + 1 >= argc) return Refuse(option + ": needs a value");
        char const* value = argv[++i];
        double number = 0.0;
        if (option == "--city") {
            if (!nsCityName::Parse(value, &race.course)) {
                return Refuse(Refused(option, value, "the cities are chicago, london, sanfrancisco and newyork"));
            }
            city = true;
        } else if (option == "--mode") {
            if (std::strcmp(value, "single") == 0) {
                race.mode = enGameMode_Single;
            } else if (std::strcmp(value, "timeattack") == 0) {
                race.mode = enGameMode_TimeAttack;
            } else {
                return Refuse(Refused(option, value, "the modes are single and timeattack"));
            }
        } else if (option == "--pace") {
            if (!ParseNumber(value, 0.1, 10, &number)) return Refuse(Refused(option, value, "a factor from 0.1 to 10"));
            race.pace = static_cast<float>(number);
        } else if (option == "--car") {
            if (!ParseNumber(value, 1, 8, &number) || number != static_cast<int>(number)) {
                return Refuse(Refused(option, value, "a car from 1 to 8"));
            }
            race.car = static_cast<enGameCarId>(static_cast<int>(number));
        } else if (option == "--trail") {
            if (race.opponents.size() >= maxOpponents) {
                return Refuse("--trail: an eighth opponent; at most 7 --trail and --cpu in all");
            }
            std::string const problem = TrailProblem(value);
            if (!problem.empty()) return Refuse(Refused(option, value, ("not a trail to race: " + problem).c_str()));
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::TRAIL, value});
        } else if (option == "--link") {
            char end = 0;
            if (std::sscanf(value, "%d/%d/%d%c", &group, &race.linkPcb, &race.linkTotal, &end) != 3 || group < 0 ||
                group > 255 || race.linkTotal < 2 || race.linkTotal > 4 || race.linkPcb < 0 ||
                race.linkPcb >= race.linkTotal) {
                return Refuse(Refused(option, value,
                                      "GROUP/PCB/TOTAL: group 0 to 255, 2 to 4 cabinets in all, this one 0 to TOTAL-1"));
            }
        } else if (option == "--root") {
            root = value;
        } else if (option == "--frame-ms") {
            if (!ParseNumber(value, 0, 1000, &frameMs)) {
                return Refuse(Refused(option, value, "milliseconds from 0 to 1000 between steps"));
            }
        } else if (option == "--record") {
            std::string const problem = RecordProblem(value);
            if (!problem.empty()) {
                std::fprintf(stderr, "headless_race: --record %s: cannot be written: %s\n", value, problem.c_str());
                return 1;
            }
            race.record = value;
        } else if (option == "--seconds") {
            if (!ParseNumber(value, 1, 3600, &number)) {
                return Refuse(Refused(option, value, "a race length from 1 to 3600 seconds"));
            }
            race.seconds = static_cast<float>(number);
        } else if (option == "--seed") {
            if (!ParseNumber(value, 0, 4294967295.0, &number) || number != static_cast<double>(static_cast<uint32_t>(number))) {
                return Refuse(Refused(option, value, "a whole number from 0 to 4294967295"));
            }
            race.seed = static_cast<uint32_t>(number);
        } else if (option == "--rate") {
            if (!ParseNumber(value, 20, 200, &number)) return Refuse(Refused(option, value, "steps per second from 20 to 200"));
            race.frameRate = static_cast<float>(number);
        } else {
            return Refuse(option + ": not an option (--help lists them)");
        }
    }
    if (!city) return Refuse("--city is needed: chicago, london, sanfrancisco or newyork");
    if (race.mode != enGameMode_Single && !race.opponents.empty()) {
        return Refuse("--trail and --cpu race only in --mode single");
    }
    std::unique_ptr<nsToolkit::clHeadlessLink> link;
    if (race.linkTotal > 0) {
        if (root.empty()) return Refuse("--link needs --root DIR, the cabinet's run directory");
        if (!race.opponents.empty()) return Refuse("--link races the linked cabinets only, without --trail or --cpu");
        race.mode = enGameMode_Battle;
        // A linked cabinet may be killed mid-race: its run is kept in its own run directory rather
        // than in a scratch file that would outlive it.
        if (race.record.empty()) race.record = root + "/own_run.bin";
        link = std::make_unique<nsToolkit::clHeadlessLink>(root, group, race.linkPcb, race.linkTotal);
        if (!link->WaitLinked(std::chrono::seconds(60))) {
            if (link->Failed()) {
                std::fprintf(stderr, "headless_race: the link could not start; a second cabinet on one host needs "
                                     "a network namespace of its own (scripts/cabinets.sh makes them)\n");
            } else {
                std::fprintf(stderr, "headless_race: the other cabinets did not link\n");
            }
            return 1;
        }
        // Said at once (the result comes only at the end), so that whoever watches the cabinets
        // knows the race has begun.
        std::printf("linked: %d cabinets\n", race.linkTotal);
        std::fflush(stdout);
        // The wait for the other cabinets' answers counts frames too: it runs at the real frame
        // rate, so that a cabinet that starts its race a little later is not given up.
        std::chrono::milliseconds const period(static_cast<int>(frameMs));
        std::chrono::milliseconds const real(static_cast<int>(1000.0f / race.frameRate));
        race.betweenSteps = [&link, period, real](bool waiting) { link->Frame(waiting ? real : period); };
    }
    nsToolkit::stHeadlessResult const result = nsToolkit::RunHeadlessRace(race);
    std::fputs(nsToolkit::FormatHeadlessResult(race, result).c_str(), stdout);
    if (!result.started) return 1;
    return result.linkLost ? 3 : 0;
}
