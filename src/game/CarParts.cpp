/*
 * Maps part ids to display texts and back, with one table per kind of part. Each public function
 * only picks its table and hands it to one of two shared helpers, which take the table's length
 * from its type. A text's index is its id, so the order of the texts must follow the enumeration
 * in the header.
 */
#include "game/CarParts.h"

#include <cstring>

// The enumeration's Max value sets the length here and in the tables below. A new id without a
// text would leave a null entry, which the text lookup would then pass to strcmp.
char const* const CarPartsBodyColorIdName[enCarPartsBodyColorId_Max] = {
    "None", "Color 01", "Color 02", "Color 03", "Color 04", "Color 05", "Color 06", "Color 07", "Color 08",
};

char const* const CarPartsVinylIdName[enCarPartsVinylId_Max] = {
    "None",           "Default",        "Line Single",    "Line Double",   "Line Tire Track", "Fire Solid",
    "Fire Gradation", "Fire Paint",     "Trival 01",      "Trival 02",     "Orvex Blipso",    "Orvex Vortix",
    "Competition 01", "Competition 02", "Japanism 01",    "Japanism 02",   "Graffiti 01",     "Graffiti 02",
};

char const* const CarPartsAeroIdName[enCarPartsAeroId_Max] = {"None", "NotUse", "Set"};

char const* const CarPartsFinIdName[enCarPartsFinId_Max] = {"None", "NotUse", "Set"};

char const* const CarPartsWingIdName[enCarPartsWingId_Max] = {"None", "Default", "GT-Wing Straight", "GT-Wing 3D"};

char const* const CarPartsBonnetIdName[enCarPartsBonnetId_Max] = {
    "None", "Default", "Aero", "Carbon", "Engine(Body Color)", "Engine(Carbon)",
};

char const* const CarPartsWheelIdName[enCarPartsWheelId_Max] = {
    "None",
    "Default",
    "RE30 - Bronze",
    "RE30 - Chrome Silver",
    "TE37 - Bronze",
    "TE37 - White",
    "GT-C - Mercury Silver",
    "GT-C - Spark Silver",
    "Sebring Superior EX - Diamond Cut/Side Diamond Black",
    "Sebring Superior EX - Shining Silver",
    "BL-10-SX - Triple Chrome Plated",
    "BL-10-SX - Spark Silver",
    "X401 - Triple Chrome Plated",
    "X401 - Deep Black",
};

namespace {

// N is deduced from the table, so the bound follows when a table grows. For the wing table N is 4:
// id 3 gives "GT-Wing 3D", id 4 and id -1 give "unknown".
template <int N>
char const* NameOf(char const* const (&names)[N], int id) {
    return id >= 0 && id < N ? names[id] : "unknown";
}

// Scans from the front, so the first of two equal texts would win. The same text can differ by
// table: "Default" gives 1 for wings but 0 for fins, which have no such entry.
template <int N>
int IdOf(char const* const (&names)[N], char const* name) {
    if (name == nullptr) return 0;
    for (int i = 0; i < N; ++i) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    // An unknown text gives the same result as "None", so a caller cannot tell the two apart.
    // "unknown" from a name lookup also comes back as 0.
    return 0;
}

}  // namespace

namespace CarParts {

char const* GetBodyColorIdName(int id) { return NameOf(CarPartsBodyColorIdName, id); }
char const* GetVinylIdName(int id) { return NameOf(CarPartsVinylIdName, id); }
char const* GetAeroIdName(int id) { return NameOf(CarPartsAeroIdName, id); }
char const* GetFinIdName(int id) { return NameOf(CarPartsFinIdName, id); }
char const* GetWingIdName(int id) { return NameOf(CarPartsWingIdName, id); }
char const* GetBonnetIdName(int id) { return NameOf(CarPartsBonnetIdName, id); }
char const* GetWheelIdName(int id) { return NameOf(CarPartsWheelIdName, id); }

enCarPartsBodyColorId GetBodyColorId(char const* name) {
    return static_cast<enCarPartsBodyColorId>(IdOf(CarPartsBodyColorIdName, name));
}
enCarPartsVinylId GetVinylId(char const* name) {
    return static_cast<enCarPartsVinylId>(IdOf(CarPartsVinylIdName, name));
}
enCarPartsAeroId GetAeroId(char const* name) { return static_cast<enCarPartsAeroId>(IdOf(CarPartsAeroIdName, name)); }
enCarPartsFinId GetFinId(char const* name) { return static_cast<enCarPartsFinId>(IdOf(CarPartsFinIdName, name)); }
enCarPartsWingId GetWingId(char const* name) { return static_cast<enCarPartsWingId>(IdOf(CarPartsWingIdName, name)); }
enCarPartsBonnetId GetBonnetId(char const* name) {
    return static_cast<enCarPartsBonnetId>(IdOf(CarPartsBonnetIdName, name));
}
enCarPartsWheelId GetWheelId(char const* name) {
    return static_cast<enCarPartsWheelId>(IdOf(CarPartsWheelIdName, name));
}

}  // namespace CarParts
