#pragma once

#include <cstdint>

// The car choice of the race configuration as the race engine reads it.

// Car id: 0 none, 1..8 the eight cars; ids 9..12 take the default rows of the setting tables.
enum enGameCarId : int32_t {
    enGameCarId_None = 0,
    enGameCarId_CorvetteZR1 = 1,
    enGameCarId_ViperSRT10 = 2,
    enGameCarId_MustangV8GT = 3,
    enGameCarId_FordGT = 4,
    enGameCarId_NissanZ34 = 5,
    enGameCarId_NissanR34 = 6,
    enGameCarId_MazdaRX7 = 7,
    enGameCarId_MitubishiEvoX = 8,
    enGameCarId_TableRows = 13,
};

enum enGameTransmission : int32_t {
    enGameTransmission_None = 0,
    enGameTransmission_AT = 1,
    enGameTransmission_MT = 2,
};

// One car's type: its id and its wheel geometry in hundredths of the engine's millimetres.
struct SConfigCarType {
    enGameCarId eCarId = enGameCarId_None;
    float fFront[3] = {};  // half track, hub height, axle distance (positive)
    float fRear[3] = {};   // half track, hub height, axle distance (negative)
    int32_t nSpork = 0;    // spoke count of the wheels, 1..100
};
