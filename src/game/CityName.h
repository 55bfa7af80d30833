#pragma once

#include "game/car_interface/carConfigFriend.h"

// The courses by the city names the developer tools take on their command lines and in the
// environment: "chicago", "london", "sanfrancisco", "newyork" (whole, lower case).
namespace nsCityName {

constexpr char const* ACCEPTED = "chicago, london, sanfrancisco and newyork";

// False, *course unchanged, for any other text.
bool Parse(char const* text, enGameCourseId* course);

}  // namespace nsCityName
