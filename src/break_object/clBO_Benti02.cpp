/*
 * Supplies the second bench's data to clBO_FragmentObject: three fragment records, their node
 * names, the sounds and a fragment factory. Kind() packs them into one description when an object
 * is constructed, and all later behaviour comes from the base class.
 */
#include "break_object/clBO_Benti02.h"

#include "break_object/clBO_Benti02Fragment.h"

#include <memory>

namespace {

// The three boxes are equal and centred on the origin; at 2.6 either side they are 5.2 wide in x.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_Benti02::LANDING_SOUND, {-2.6f, -1.2f, -2.5f}, {2.6f, 1.2f, 2.5f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_Benti02::LANDING_SOUND, {-2.6f, -1.2f, -2.5f}, {2.6f, 1.2f, 2.5f});
stBOFragmentParam const piece02 = stBOFragmentParam::Box(clBO_Benti02::LANDING_SOUND, {-2.6f, -1.2f, -2.5f}, {2.6f, 1.2f, 2.5f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_Benti02::TYPE;
    kind.breakModelIndex = clBO_Benti02::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Benti02::LANDING_SOUND;
    kind.breakModel = clBO_Benti02::BREAK_MODEL;
    kind.count = clBO_Benti02::PIECE_COUNT;
    kind.nodeName = clBO_Benti02::null_name;
    kind.record = clBO_Benti02::dataTable;
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Benti02Fragment>(record, node);
    };
    kind.fastSound = clBO_Benti02::FAST_HIT_SOUND;
    kind.slowSound = clBO_Benti02::SLOW_HIT_SOUND;

    return kind;
}

}  // namespace

// Here the nodes run upwards, rubble1 to rubble3, and each index must match the record in
// dataTable.
char const* const clBO_Benti02::null_name[PIECE_COUNT] = {"bo_benti02_rubble1", "bo_benti02_rubble2", "bo_benti02_rubble3"};
stBOFragmentParam const* const clBO_Benti02::dataTable[PIECE_COUNT] = {&piece00, &piece01, &piece02};

clBO_Benti02::clBO_Benti02(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_Benti02::~clBO_Benti02() = default;
