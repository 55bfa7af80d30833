/*
 * Collects the paths of the files one award needs, so that they can be loaded ahead of the award
 * screen. The award becomes a car wearing the awarded part, that car's display data names the
 * textures, and the paths built from the part kind's words follow. The helpers append to the
 * caller's vector in that order.
 */
#include "seq/dress_up_parts/GetDressupPreloadFiles.h"

#include "effects/clCarData.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "seq/dress_up_parts/DressUpAwardRow.h"
#include "seq/system/SeqOwnEntry.h"

namespace {

// Per part kind (enGetPartsType order): the directory stem of its smoke billboard and the word of
// its pictures.
struct stKindFiles {
    char const* billboard;
    char const* picture;
    std::size_t capacity;  // the most paths the kind can give
};
// The capacity is the kind's texture count plus six fixed paths (three effect files, three
// pictures): wheel 3 + 6 = 9, bonnet 0 + 6 = 6, the others 1 + 6 = 7.
constexpr stKindFiles KIND_FILES[GET_PARTS_TYPE_COUNT] = {
    {"wheel", "wheel", 9}, {"binal", "vinyl", 7}, {"aero", "aero", 7},
    {"bonnet", "bonnet", 6}, {"fin", "fin", 7}, {"wing", "wing", 7},
};

// A null or empty name is dropped, so a missing texture leaves no blank path in the list.
void AddName(std::vector<std::string>& files, char const* name) {
    if (name != nullptr && name[0] != '\0') {
        files.emplace_back(name);
    }
}

void AddTextures(std::vector<std::string>& files, clCarConstructParam const& car, enGetPartsType const kind) {
    if (kind == GET_PARTS_BONNET) {
        return;
    }
    clCarData const data(car, true);
    switch (kind) {
        case GET_PARTS_VINYL:
            AddName(files, data.GetVinylTexName());
            break;
        case GET_PARTS_WHEEL: {
            AddName(files, data.GetWheelHighColorTexture());
            AddName(files, data.GetWheelHighSpecularMap());
            std::string const base = data.GetWheelHighBaseSpecularMap();
            // The name comes without its directory, so emptiness is tested before the join;
            // otherwise a bare directory would enter the list.
            if (!base.empty()) {
                files.push_back(std::string(data.GetWheelDirectory()) + base);
            }
            break;
        }
        default:
            AddName(files, data.GetShadowTexName());
            break;
    }
}

void SetAwardPart(clCarConstructParam& car, enGetPartsType const kind, int const part) {
    switch (kind) {
        case GET_PARTS_WHEEL:
            car.SetWheelId(part);
            break;
        case GET_PARTS_VINYL:
            car.SetVinylId(part);
            break;
        case GET_PARTS_AERO:
            car.SetAeroId(part);
            break;
        case GET_PARTS_BONNET:
            car.SetBonnetId(part);
            break;
        case GET_PARTS_FIN:
            car.SetFinId(part);
            break;
        case GET_PARTS_WING:
            car.SetWingId(part);
            break;
    }
}

}  // namespace

bool GetDressupPreloadFiles(std::vector<std::string>* files, int const progress) {
    if (files == nullptr) {
        return false;
    }
    files->clear();
    stGamePlayer const defaults{};
    clGame const* const game = clGame::getInstance();
    stGamePlayer const& own = game != nullptr ? SeqOwnEntryForRead(*game) : defaults;
    // The chosen row counts from 1 while GetPartsData takes an index from 0, hence the - 1.
    stGetPartsData const* const award = GetPartsData(ChooseDressUpAwardRow(progress, own.m_parts).row - 1);
    if (award == nullptr) {
        return true;
    }
    int const k = static_cast<int>(award->kind);
    // A kind outside the table falls back to the wheel, which keeps the table index in range.
    enGetPartsType const kind = k >= 0 && k < GET_PARTS_TYPE_COUNT ? award->kind : GET_PARTS_WHEEL;
    stKindFiles const& names = KIND_FILES[static_cast<std::size_t>(kind)];
    files->reserve(names.capacity);

    clCarConstructParam car;
    car.SetCarId(own.m_car_id);
    car.SetParts(own.m_parts);
    car.SetNitro(true);
    // Has to come after SetParts, which sets the own parts, and before AddTextures, which takes
    // the texture names from this car.
    SetAwardPart(car, kind, award->part);
    AddTextures(*files, car, kind);

    std::string const billboard =
        std::string("data/model/menu/billboard/DressupPart_") + names.billboard + "/";
    for (char const* const effect : {"_smoke_set.bin", "_smoke_set_m.bin"}) {
        files->push_back(billboard + "ef_" + names.billboard + effect);
    }
    files->push_back(billboard + "ef_ch_smoke_w02.dds");
    std::string const sprite = "data/sprite/us/resource/sel_dressup_";
    files->push_back(sprite + "get_" + names.picture + "_add.dds");
    files->push_back(sprite + "title_sel_" + names.picture + ".dds");
    files->push_back(sprite + "title_sel_" + names.picture + "_add.dds");
    return true;
}
