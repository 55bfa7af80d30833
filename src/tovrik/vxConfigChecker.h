#pragma once

#include "game/car_interface/carConfigPlay.h"

#include <string>
#include <vector>

// Line-by-line dumps of the race configuration through the engine's (silent) debug text output.
// An Output_ dump writes one line per row from the given text column and row down and returns
// the row after its last line; a Disp_ dump is the same, a Print_ dump writes without a screen
// position (column and row -127).
namespace vx {

constexpr int CONFIG_DUMP_UNPLACED = -127;

int Output_ConfigCarType(SConfigCarType const& car, int column, int row);
int Output_ConfigMyCar(SConfigMyCar const& car, int column, int row);
int Disp_ConfigMyCar(SConfigMyCar const& car, int column, int row);
int Print_ConfigMyCar(SConfigMyCar const& car);
int Output_ConfigRaceField(SConfigRaceField const& field, int column, int row);
int Disp_ConfigRaceField(SConfigRaceField const& field, int column, int row);
int Print_ConfigRaceField(SConfigRaceField const& field);
int Output_ConfigFriend(SConfigFriend const& friends, int column, int row);
int Disp_ConfigFriend(SConfigFriend const& friends, int column, int row);
int Print_ConfigFriend(SConfigFriend const& friends);
int Output_ConfigTarget(SConfigTarget const& target, int column, int row);
int Disp_ConfigTarget(SConfigTarget const& target, int column, int row);
int Print_ConfigTarget(SConfigTarget const& target);
int Output_ConfigSampling(SConfigSampling const& sampling, int column, int row);
int Disp_ConfigSampling(SConfigSampling const& sampling, int column, int row);
int Print_ConfigSampling(SConfigSampling const& sampling);
// MyCar, RaceField and Sampling; Single adds Target, Battle adds Friend and Target.
int Output_ConfigPlay(SConfigPlay const& config, int column, int row);
int Disp_ConfigPlay(SConfigPlay const& config, int column, int row);
int Print_ConfigPlay(SConfigPlay const& config);

// The lines the configuration dump writes, in order (what a screen showing it would show).
std::vector<std::string> Lines_ConfigPlay(SConfigPlay const& config);

}  // namespace vx
