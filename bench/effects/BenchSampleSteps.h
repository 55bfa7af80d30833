#pragma once
// The race display's benchmarks read their files from parts of the sample tree: these steps of the
// data generator are written into a fresh directory, which becomes the working directory.
#include "common/teSingleton.h"
#include "datagen/DataGenerator.h"

#include <boost/filesystem.hpp>

#include <functional>
#include <string>
#include <utility>

namespace nsBench {

// Runs, in the generator's order, the steps whose names `wanted` accepts, into a new directory under
// the temporary directory named after `pattern` ("%" become random characters), and makes it the
// working directory. The number of steps run, or -1 when one of them failed.
inline int WriteSampleSteps(char const* pattern, std::function<bool(std::string const&)> const& wanted) {
    boost::filesystem::path const root = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(pattern);
    nsDataGen::stContext const context{root.string(), GAME_ASSET_DIR};
    int ran = 0;
    for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
        if (!wanted(step.name)) continue;
        if (!step.run(context)) return -1;
        ++ran;
    }
    boost::filesystem::current_path(root);
    return ran;
}

// Creates the singleton T unless one exists (another benchmark of the program may keep its managers
// to the end of the process); destroys only what it created.
template <typename T>
class clKeepOrMake {
public:
    template <typename... Args>
    explicit clKeepOrMake(Args&&... args) : m_made(T::getInstance() == nullptr) {
        if (m_made) new T(std::forward<Args>(args)...);
    }
    ~clKeepOrMake() {
        if (m_made) teSingleton<T>::destroyInstance();
    }
    clKeepOrMake(clKeepOrMake const&) = delete;
    clKeepOrMake& operator=(clKeepOrMake const&) = delete;

private:
    bool m_made;
};

// The steps that write the cars, wheels and traffic cars.
inline bool IsVehicleStep(std::string const& name) {
    return name.rfind("vehicle_", 0) == 0;
}

}  // namespace nsBench
