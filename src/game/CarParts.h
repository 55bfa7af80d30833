#pragma once

#include <cstdint>

// The dress-up parts a car is built from: one enumeration per kind of part, and the display names
// of their values as debug screens and the player-record dump show them. Value 0 ("None") names
// no part.

enum enCarPartsBodyColorId : int32_t {
    enCarPartsBodyColorId_None = 0,
    enCarPartsBodyColorId_01 = 1,
    enCarPartsBodyColorId_02 = 2,
    enCarPartsBodyColorId_03 = 3,
    enCarPartsBodyColorId_04 = 4,
    enCarPartsBodyColorId_05 = 5,
    enCarPartsBodyColorId_06 = 6,
    enCarPartsBodyColorId_07 = 7,
    enCarPartsBodyColorId_08 = 8,
    enCarPartsBodyColorId_Max = 9,
};

enum enCarPartsVinylId : int32_t {
    enCarPartsVinylId_None = 0,
    enCarPartsVinylId_Default = 1,
    enCarPartsVinylId_LineSingle = 2,
    enCarPartsVinylId_LineDouble = 3,
    enCarPartsVinylId_LineTireTrack = 4,
    enCarPartsVinylId_FireSolid = 5,
    enCarPartsVinylId_FireGradation = 6,
    enCarPartsVinylId_FirePaint = 7,
    enCarPartsVinylId_Trival01 = 8,
    enCarPartsVinylId_Trival02 = 9,
    enCarPartsVinylId_OrvexBlipso = 10,
    enCarPartsVinylId_OrvexVortix = 11,
    enCarPartsVinylId_Competition01 = 12,
    enCarPartsVinylId_Competition02 = 13,
    enCarPartsVinylId_Japanism01 = 14,
    enCarPartsVinylId_Japanism02 = 15,
    enCarPartsVinylId_Graffiti01 = 16,
    enCarPartsVinylId_Graffiti02 = 17,
    enCarPartsVinylId_Max = 18,
};

enum enCarPartsAeroId : int32_t {
    enCarPartsAeroId_None = 0,
    enCarPartsAeroId_NotUse = 1,
    enCarPartsAeroId_Set = 2,
    enCarPartsAeroId_Max = 3,
};

enum enCarPartsFinId : int32_t {
    enCarPartsFinId_None = 0,
    enCarPartsFinId_NotUse = 1,
    enCarPartsFinId_Set = 2,
    enCarPartsFinId_Max = 3,
};

enum enCarPartsWingId : int32_t {
    enCarPartsWingId_None = 0,
    enCarPartsWingId_Default = 1,
    enCarPartsWingId_GTWingStraight = 2,
    enCarPartsWingId_GTWing3D = 3,
    enCarPartsWingId_Max = 4,
};

enum enCarPartsBonnetId : int32_t {
    enCarPartsBonnetId_None = 0,
    enCarPartsBonnetId_Default = 1,
    enCarPartsBonnetId_Aero = 2,
    enCarPartsBonnetId_Carbon = 3,
    enCarPartsBonnetId_EngineBodyColor = 4,
    enCarPartsBonnetId_EngineCarbon = 5,
    enCarPartsBonnetId_Max = 6,
};

enum enCarPartsWheelId : int32_t {
    enCarPartsWheelId_None = 0,
    enCarPartsWheelId_Default = 1,
    enCarPartsWheelId_RE30Bronze = 2,
    enCarPartsWheelId_RE30ChromeSilver = 3,
    enCarPartsWheelId_TE37Bronze = 4,
    enCarPartsWheelId_TE37White = 5,
    enCarPartsWheelId_GTCMercurySilver = 6,
    enCarPartsWheelId_GTCSparkSilver = 7,
    enCarPartsWheelId_SebringDiamondCut = 8,
    enCarPartsWheelId_SebringShiningSilver = 9,
    enCarPartsWheelId_BL10SXTripleChrome = 10,
    enCarPartsWheelId_BL10SXSparkSilver = 11,
    enCarPartsWheelId_X401TripleChrome = 12,
    enCarPartsWheelId_X401DeepBlack = 13,
    enCarPartsWheelId_Max = 14,
};

// The name tables, indexed by the part id.
extern char const* const CarPartsBodyColorIdName[enCarPartsBodyColorId_Max];
extern char const* const CarPartsVinylIdName[enCarPartsVinylId_Max];
extern char const* const CarPartsAeroIdName[enCarPartsAeroId_Max];
extern char const* const CarPartsFinIdName[enCarPartsFinId_Max];
extern char const* const CarPartsWingIdName[enCarPartsWingId_Max];
extern char const* const CarPartsBonnetIdName[enCarPartsBonnetId_Max];
extern char const* const CarPartsWheelIdName[enCarPartsWheelId_Max];

// Part ids to names and back. A name lookup takes any int, so that a damaged record still prints:
// an id outside the table gives "unknown". A text lookup compares whole texts, case-sensitively,
// and gives 0 for null or an unknown text.
namespace CarParts {

char const* GetBodyColorIdName(int id);
char const* GetVinylIdName(int id);
char const* GetAeroIdName(int id);
char const* GetFinIdName(int id);
char const* GetWingIdName(int id);
char const* GetBonnetIdName(int id);
char const* GetWheelIdName(int id);

enCarPartsBodyColorId GetBodyColorId(char const* name);
enCarPartsVinylId GetVinylId(char const* name);
enCarPartsAeroId GetAeroId(char const* name);
enCarPartsFinId GetFinId(char const* name);
enCarPartsWingId GetWingId(char const* name);
enCarPartsBonnetId GetBonnetId(char const* name);
enCarPartsWheelId GetWheelId(char const* name);

}  // namespace CarParts
