/*
 * Supplies the data for a two-part vending machine and leaves the behaviour to
 * clBO_FragmentObject. Kind() collects the constants, the tables and a fragment maker, and the
 * base constructor uses them to build the fragments.
 */
#include "break_object/clBO_Hanbai_02.h"

#include "break_object/clBO_Hanbai_02Fragment.h"

#include <memory>

namespace {

// Extents are in the node's own frame: 9 by 6 by 7 here, and 12 high for piece01.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_Hanbai_02::LANDING_SOUND, {-4.5f, -3.0f, -3.5f}, {4.5f, 3.0f, 3.5f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_Hanbai_02::LANDING_SOUND, {-4.5f, -6.0f, -3.5f}, {4.5f, 6.0f, 3.5f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_Hanbai_02::TYPE;
    kind.breakModelIndex = clBO_Hanbai_02::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Hanbai_02::LANDING_SOUND;
    kind.breakModel = clBO_Hanbai_02::BREAK_MODEL;
    kind.count = clBO_Hanbai_02::PIECE_COUNT;
    kind.nodeName = clBO_Hanbai_02::null_name;
    kind.record = clBO_Hanbai_02::dataTable;
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Hanbai_02Fragment>(record, node);
    };
    kind.fastSound = clBO_Hanbai_02::FAST_HIT_SOUND;
    kind.slowSound = clBO_Hanbai_02::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    // Above 0, so KnockOver replaces rollMax with it before the blow.
    kind.slowRollMax = 1.1f;
    kind.slowSoundAfterBlow = true;
    kind.paperOnFast = true;
    return kind;
}

}  // namespace

// Both tables are read with the same index, so a reordered name needs its record moved too.
char const* const clBO_Hanbai_02::null_name[PIECE_COUNT] = {"hanbai02_top", "hanbai02_under"};
stBOFragmentParam const* const clBO_Hanbai_02::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_Hanbai_02::clBO_Hanbai_02(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_Hanbai_02::~clBO_Hanbai_02() = default;
