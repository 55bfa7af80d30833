/*
 * Translates car, transmission and game mode values to names and back by passing each call
 * straight to the static lookups of clGame, so its tables alone decide the spelling and the result
 * for unknown input.
 */
#include "tovrik/Compatible/vxExtEnum.h"

#include "game/clGame.h"

namespace vx {

char const* GetECarTypeName(enGameCarId car) {
    return clGame::GetCarIdName(car);
}

char const* GetETransmissionName(enGameTransmission transmission) {
    return clGame::GetTransmissionName(transmission);
}

enGameCarId GetECarType_FromName(char const* name) {
    return clGame::GetCarId(name);
}

enGameTransmission GetETransmission_FromName(char const* name) {
    return clGame::GetTransmission(name);
}

char const* GetEGameModeName(enGameMode mode) {
    return clGame::GetModeName(mode);
}

enGameMode GetEGameMode_FromName(char const* name) {
    return clGame::GetMode(name);
}

}  // namespace vx
