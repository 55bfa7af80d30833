/*
 * Keeps one shared pointer to the installed settings; the static getters ask that object, or
 * return fixed defaults while the pointer is null.
 */
#include "game/clGameSettings.h"

#include <utility>

namespace {

clGameSettings* s_installed = nullptr;

}  // namespace

clGameSettings* clGameSettings::Current() {
    return s_installed;
}

clGameSettings* clGameSettings::Install(clGameSettings* settings) {
    // The caller gets the previous pointer back and can reinstall it later.
    return std::exchange(s_installed, settings);
}

int clGameSettings::PcbId() {
    return s_installed != nullptr ? s_installed->GetPcbId() : 1;
}

int clGameSettings::CabinetSerial() {
    return s_installed != nullptr ? s_installed->GetCabinetSerial() : 1;
}

int clGameSettings::DefaultFace() {
    return s_installed != nullptr ? s_installed->GetDefaultFace() : 0;
}
