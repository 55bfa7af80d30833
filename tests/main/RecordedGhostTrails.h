#pragma once

// Default ghosts that a run's auto-pilot never catches: the auto-pilot does not overtake, so a race
// against ghosts slower than itself ends behind them with the time-up. The run directory's default
// trails of the courses a test races are replaced by a run of the headless race's auto-pilot
// recorded at a faster pace, every trail name of the course holding that one recording.
#include "Zevi/vxTrailFile.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nsRunningGame {

// headless_race's name of a course 1..4.
inline char const* HeadlessCity(int course) {
    static char const* const CITIES[] = {"chicago", "london", "sanfrancisco", "newyork"};
    return course >= 1 && course <= 4 ? CITIES[course - 1] : "";
}

// Empty when the bytes are a trail that the game's trail reader accepts for the course, else why not.
inline std::string TrailImageProblem(std::string const& image, int course) {
    vx::STrailContent content;
    std::string reason;
    if (!vx::DecodeTrailFile(reinterpret_cast<std::uint8_t const*>(image.data()), image.size(), &content, &reason)) {
        return reason;
    }
    if (content.eStage != course) {
        return "a trail of course " + std::to_string(content.eStage) + ", not " + std::to_string(course);
    }
    return "";
}

// As TrailImageProblem, for a file.
inline std::string TrailProblem(std::string const& file, int course) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return file + ": missing";
    std::string const image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string const problem = TrailImageProblem(image, course);
    return problem.empty() ? "" : file + ": " + problem;
}

// Records the auto-pilot's run of a course alone at `pace` with `program` (headless_race) into
// `file`. Empty on success, else what went wrong.
inline std::string RecordTrail(std::string const& program, int course, double pace, std::string const& file) {
    std::string const paceText = std::to_string(pace);
    pid_t const child = fork();
    if (child == 0) {
        int const quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), "--city", HeadlessCity(course), "--mode", "timeattack", "--pace",
              paceText.c_str(), "--record", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "headless_race could not be run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "headless_race --city " + std::string(HeadlessCity(course)) + " ended with status " + std::to_string(status);
    }
    return TrailProblem(file, course);
}

// In a run directory made by MakeRunDirectory over `sample`, gives every default trail of each of
// `courses` one recording of the auto-pilot at `pace` (recorded into run/recorded/); the rest of
// data/ghost stays linked to the sample tree. Empty on success, else what went wrong.
inline std::string UseRecordedDefaultTrails(std::string const& program, std::string const& sample,
                                            std::string const& run, std::vector<int> const& courses, double pace) {
    namespace fs = std::filesystem;
    fs::path const from = fs::path(sample) / "data" / "ghost";
    fs::path const to = fs::path(run) / "data" / "ghost";
    std::error_code error;
    fs::remove(to, error);  // the link to the sample's ghosts
    fs::create_directories(to / "default_trail");
    for (fs::directory_entry const& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() != "default_trail") fs::create_symlink(entry.path(), to / entry.path().filename());
    }
    fs::create_directories(fs::path(run) / "recorded");
    std::vector<std::string> recorded(5);
    for (int const course : courses) {
        recorded[static_cast<std::size_t>(course)] = (fs::path(run) / "recorded" / (std::string(HeadlessCity(course)) + ".bin")).string();
        std::string const problem = RecordTrail(program, course, pace, recorded[static_cast<std::size_t>(course)]);
        if (!problem.empty()) return problem;
    }
    for (fs::directory_entry const& city : fs::directory_iterator(from / "default_trail")) {
        int used = 0;
        for (int const course : courses) {
            char const* const names[] = {"", "Chicago", "London", "San Francisco", "New York"};
            if (city.path().filename() == names[course]) used = course;
        }
        fs::path const target = to / "default_trail" / city.path().filename();
        if (used == 0) {
            fs::create_symlink(city.path(), target);
            continue;
        }
        fs::create_directories(target);
        for (fs::directory_entry const& trail : fs::directory_iterator(city.path())) {
            fs::copy_file(recorded[static_cast<std::size_t>(used)], target / trail.path().filename());
            std::string const problem = TrailProblem((target / trail.path().filename()).string(), used);
            if (!problem.empty()) return problem;
        }
    }
    return "";
}

}  // namespace nsRunningGame
