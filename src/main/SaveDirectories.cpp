/*
 * Makes the save directories from one list of paths relative to the working directory, so the
 * process must be started in the right place.
 */
#include "main/SaveDirectories.h"

#include <cstdio>
#include <filesystem>

// Each step makes one level only, so "./save0/ghost" has to stand before "./save0/ghost/player".
// The size must match the entries: a missing one would leave a null path.
std::array<char const*, 22> const DIRECTORY_LIST = {
    "./save0",
    "./save1",
    "./save0/testmode",
    "./save1/testmode",
    "./save0/tmp",
    "./save1/tmp",
    "./save0/ghost",
    "./save1/ghost",
    "./save0/ghost/player",
    "./save1/ghost/player",
    "./save0/ghost/player/pinplayer",
    "./save1/ghost/player/pinplayer",
    "./save0/ghost/player/nonpinplayer",
    "./save1/ghost/player/nonpinplayer",
    "./save0/ghost/player/last",
    "./save1/ghost/player/last",
    "./save0/ghost/trail",
    "./save1/ghost/trail",
    "./save0/ghost/camera",
    "./save1/ghost/camera",
    "./save0/usb_csv",
    "./save1/usb_csv",
};

void CreateSaveDirectories() {
    for (char const* const path : DIRECTORY_LIST) {
        try {
            if (!std::filesystem::exists(path)) {
                std::filesystem::create_directory(path);
            }
        } catch (std::exception const& error) {
            std::printf("%s\n", error.what());
        }
    }
}
