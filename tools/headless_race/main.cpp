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
#include "toolkit/HeadlessLink.h"
#include "toolkit/HeadlessRace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: headless_race --city chicago|london|sanfrancisco|newyork [--mode single|timeattack]\n"
                 "                     [--car 1..8] [--trail FILE]... [--cpu]... [--seconds S] [--seed N]\n"
                 "                     [--rate HZ] [--pace F] [--record FILE]\n"
                 "                     [--link GROUP/PCB/TOTAL --root DIR [--frame-ms MS]]\n");
    return 2;
}

bool ParseCity(char const* text, enGameCourseId* course) {
    struct {
        char const* name;
        enGameCourseId course;
    } const cities[] = {{"chicago", enGameCourseId_Chicago},
                        {"london", enGameCourseId_London},
                        {"sanfrancisco", enGameCourseId_SanFrancisco},
                        {"newyork", enGameCourseId_NewYork}};
    for (auto const& city : cities) {
        if (std::strcmp(text, city.name) == 0) {
            *course = city.course;
            return true;
        }
    }
    return false;
}

bool ParseNumber(char const* text, double low, double high, double* value) {
    char* end = nullptr;
    double const v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
    *value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    nsToolkit::stHeadlessRace race;
    bool city = false;
    int group = 0;
    std::string root;
    double frameMs = 16.0;
    for (int i = 1; i < argc; ++i) {
        std::string const option = argv[i];
        if (option == "--cpu") {
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::CPU, ""});
            continue;
        }
        if (i + 1 >= argc) return Usage();
        char const* value = argv[++i];
        double number = 0.0;
        if (option == "--city") {
            if (!ParseCity(value, &race.course)) return Usage();
            city = true;
        } else if (option == "--mode") {
            if (std::strcmp(value, "single") == 0) {
                race.mode = enGameMode_Single;
            } else if (std::strcmp(value, "timeattack") == 0) {
                race.mode = enGameMode_TimeAttack;
            } else {
                return Usage();
            }
        } else if (option == "--pace") {
            if (!ParseNumber(value, 0.1, 10, &number)) return Usage();
            race.pace = static_cast<float>(number);
        } else if (option == "--car") {
            if (!ParseNumber(value, 1, 8, &number)) return Usage();
            race.car = static_cast<enGameCarId>(static_cast<int>(number));
        } else if (option == "--trail") {
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::TRAIL, value});
        } else if (option == "--link") {
            char end = 0;
            if (std::sscanf(value, "%d/%d/%d%c", &group, &race.linkPcb, &race.linkTotal, &end) != 3 || group < 0 ||
                group > 255 || race.linkTotal < 2 || race.linkTotal > 4 || race.linkPcb < 0 ||
                race.linkPcb >= race.linkTotal) {
                return Usage();
            }
        } else if (option == "--root") {
            root = value;
        } else if (option == "--frame-ms") {
            if (!ParseNumber(value, 0, 1000, &frameMs)) return Usage();
        } else if (option == "--record") {
            race.record = value;
        } else if (option == "--seconds") {
            if (!ParseNumber(value, 1, 3600, &number)) return Usage();
            race.seconds = static_cast<float>(number);
        } else if (option == "--seed") {
            if (!ParseNumber(value, 0, 4294967295.0, &number)) return Usage();
            race.seed = static_cast<uint32_t>(number);
        } else if (option == "--rate") {
            if (!ParseNumber(value, 20, 200, &number)) return Usage();
            race.frameRate = static_cast<float>(number);
        } else {
            return Usage();
        }
    }
    if (!city || race.opponents.size() > 7 || (race.mode != enGameMode_Single && !race.opponents.empty())) {
        return Usage();
    }
    std::unique_ptr<nsToolkit::clHeadlessLink> link;
    if (race.linkTotal > 0) {
        if (root.empty() || !race.opponents.empty()) return Usage();
        race.mode = enGameMode_Battle;
        link = std::make_unique<nsToolkit::clHeadlessLink>(root, group, race.linkPcb, race.linkTotal);
        if (!link->WaitLinked(std::chrono::seconds(30))) {
            std::fprintf(stderr, "headless_race: the other cabinets did not link\n");
            return 1;
        }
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
