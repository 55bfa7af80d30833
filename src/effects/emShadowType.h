#pragma once

#include <cstdint>

// How the race's shadow manager makes its shadows; the race scene asks for the first kind.
enum emShadowType : int32_t {
    emShadowType_Map = 0,
};
