#pragma once

#include "game/car_interface/carConfigCarType.h"
#include "game/car_interface/carConfigFriend.h"

#include <cstdint>

enum enGameTime : int32_t { enGameTime_DayTime = 0, enGameTime_Night = 1 };

// The names of the play's enumerations and back, as the play state, the ghost files and the
// debug pages show them: whole, case-sensitive texts; an unknown name gives 0. A mode or course
// outside its names gives the current play's (the first name without a play).
namespace nsGameNames {

int Type(char const* name);
char const* TypeName(int type);  // the first name outside the names
char const* ModeName(enGameMode mode);
enGameMode Mode(char const* name);
char const* CourseName(int course);
enGameCourseId Course(char const* name);
char const* GameTimeName(enGameTime time);
enGameTime GameTime(char const* name);
char const* CarIdName(enGameCarId car);  // "None" below 1, car 1's name above 8
enGameCarId CarId(char const* name);
char const* TransmissionName(enGameTransmission transmission);  // "AT" above 2
enGameTransmission Transmission(char const* name);
// A scene outside the names gives fallback's name; "" for the join states 16-32, which have no
// name.
char const* SceneName(int scene, int fallback);

}  // namespace nsGameNames
