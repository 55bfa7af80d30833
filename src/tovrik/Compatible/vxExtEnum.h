#pragma once

#include "game/car_interface/carConfigCarType.h"
#include "game/car_interface/carConfigFriend.h"

// Names of the play-state enumerations as the race engine's debug outputs print them; the play
// state owns the names.
namespace vx {

char const* GetECarTypeName(enGameCarId car);
char const* GetETransmissionName(enGameTransmission transmission);
enGameCarId GetECarType_FromName(char const* name);
enGameTransmission GetETransmission_FromName(char const* name);
char const* GetEGameModeName(enGameMode mode);
enGameMode GetEGameMode_FromName(char const* name);

}  // namespace vx
