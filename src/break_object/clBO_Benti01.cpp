/*
 * Supplies the data that makes clBO_FragmentObject behave as the first bench. Kind() joins the
 * constants, node names and four fragment records into one description, which the constructor
 * hands to the base class together with the placement and the tuning table.
 */
#include "break_object/clBO_Benti01.h"

#include "break_object/clBO_Benti01Fragment.h"

#include <memory>

namespace {

// All four pieces use one box centred on the origin, 4 wide in x, 2.4 high and 5 deep in z.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_Benti01::LANDING_SOUND, {-2.0f, -1.2f, -2.5f}, {2.0f, 1.2f, 2.5f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_Benti01::LANDING_SOUND, {-2.0f, -1.2f, -2.5f}, {2.0f, 1.2f, 2.5f});
stBOFragmentParam const piece02 = stBOFragmentParam::Box(clBO_Benti01::LANDING_SOUND, {-2.0f, -1.2f, -2.5f}, {2.0f, 1.2f, 2.5f});
stBOFragmentParam const piece03 = stBOFragmentParam::Box(clBO_Benti01::LANDING_SOUND, {-2.0f, -1.2f, -2.5f}, {2.0f, 1.2f, 2.5f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_Benti01::TYPE;
    kind.breakModelIndex = clBO_Benti01::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Benti01::LANDING_SOUND;
    kind.breakModel = clBO_Benti01::BREAK_MODEL;
    kind.count = clBO_Benti01::PIECE_COUNT;
    kind.nodeName = clBO_Benti01::null_name;
    kind.record = clBO_Benti01::dataTable;
    // The base receives this callable, so it can create fragments without naming their class.
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Benti01Fragment>(record, node);
    };
    kind.fastSound = clBO_Benti01::FAST_HIT_SOUND;
    kind.slowSound = clBO_Benti01::SLOW_HIT_SOUND;

    return kind;
}

}  // namespace

// The nodes run from rubble4 down to rubble1, so piece00 goes with rubble4.
char const* const clBO_Benti01::null_name[PIECE_COUNT] = {"bo_benti01_rubble4", "bo_benti01_rubble3", "bo_benti01_rubble2", "bo_benti01_rubble1"};
stBOFragmentParam const* const clBO_Benti01::dataTable[PIECE_COUNT] = {&piece00, &piece01, &piece02, &piece03};

clBO_Benti01::clBO_Benti01(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_Benti01::~clBO_Benti01() = default;
