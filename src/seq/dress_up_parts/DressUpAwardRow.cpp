#include "seq/dress_up_parts/DressUpAwardRow.h"

#include "game/clGame.h"
#include "game/stCarParts.h"
#include "seq/system/SeqOwnEntry.h"

#include <algorithm>
#include <cstring>

bool WearsDressUpAward(stGetPartsData const& part, stCarParts const& worn) {
    // The rows are told apart by their names, as the title and the display read them too.
    struct stWorn {
        char const* name;
        int id;
    };
    stWorn const kinds[] = {{"vinal", static_cast<int>(worn.m_vinyl)},
                            {"wheel", static_cast<int>(worn.m_wheel)},
                            {"wing", static_cast<int>(worn.m_wing)},
                            {"bonnet", static_cast<int>(worn.m_bonnet)}};
    for (stWorn const& kind : kinds) {
        if (std::strcmp(part.name, kind.name) == 0) {
            return kind.id == part.part;
        }
    }
    return false;
}

stDressUpAwardRow ChooseDressUpAwardRow(int const progress, stCarParts const& worn) {
    stDressUpAwardRow choice;
    int const start = std::clamp(progress, 1, GET_PARTS_COUNT);
    choice.row = start;
    // Aero and fin rows end the search, so it never runs the whole table round; the bound keeps
    // that true whatever the table holds.
    for (choice.looks = 1; choice.looks <= GET_PARTS_COUNT; ++choice.looks) {
        choice.row = (start - 1 + choice.looks - 1) % GET_PARTS_COUNT + 1;
        stGetPartsData const* const part = GetPartsData(choice.row - 1);
        if (part == nullptr || !WearsDressUpAward(*part, worn)) {
            return choice;
        }
    }
    choice.looks = GET_PARTS_COUNT;
    choice.row = start;
    return choice;
}

stDressUpAwardRow ChooseDressUpAwardRow(clGame const& game) {
    return ChooseDressUpAwardRow(game.m_dressup_progress, *clGame::GetStGamePlayerParts(&SeqOwnEntryForRead(game)));
}
