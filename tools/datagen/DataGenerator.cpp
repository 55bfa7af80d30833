/*
 * Holds the step registry, runs it and writes the output files. Registrars fill the list during
 * static initialisation, so RunSteps belongs after that, once main has begun. Steps hand finished
 * bytes to WriteFile, whose false result passes back through the step and ends the run.
 */
#include "datagen/DataGenerator.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace nsDataGen {

std::vector<stStep>& Steps() {
    // Built on the first call, so registrars in other source files can use it whatever their
    // initialisation order.
    static std::vector<stStep> steps;
    return steps;
}

clStepRegistrar::clStepRegistrar(char const* name, StepFunction run) {
    Steps().push_back({name, std::move(run)});
}

namespace {

std::string& PrebuiltRootValue() {
    static std::string root;
    return root;
}

}  // namespace

void SetPrebuiltRoot(std::string root) { PrebuiltRootValue() = std::move(root); }

std::string const& PrebuiltRoot() { return PrebuiltRootValue(); }

bool WriteFile(stContext const& context, std::string const& relativePath, std::string const& bytes) {
    boost::filesystem::path const path = boost::filesystem::path(context.root) / relativePath;
    boost::system::error_code error;
    boost::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "[DATAGEN] cannot make %s: %s\n", path.parent_path().c_str(),
                     error.message().c_str());
        return false;
    }
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "[DATAGEN] cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool RunSteps(stContext const& context) {
    auto steps = Steps();
    // A prefix sorts first, so "tracks" runs before "tracks_display"; equal names would have no
    // fixed order.
    std::sort(steps.begin(), steps.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    for (auto const& step : steps) {
        if (!step.run(context)) {
            std::fprintf(stderr, "[DATAGEN] step %s failed\n", step.name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace nsDataGen
