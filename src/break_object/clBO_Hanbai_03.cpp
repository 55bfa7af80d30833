/*
 * Supplies the data for a two-part vending machine whose hits, movement and drawing are handled by
 * clBO_FragmentObject. Kind() is evaluated for each object built, and the base keeps the result as
 * its own copy.
 */
#include "break_object/clBO_Hanbai_03.h"

#include "break_object/clBO_Hanbai_03Fragment.h"

#include <memory>

namespace {

// The top's box reaches 3 above and below its node's origin, the base's box 6.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_Hanbai_03::LANDING_SOUND, {-4.5f, -3.0f, -3.5f}, {4.5f, 3.0f, 3.5f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_Hanbai_03::LANDING_SOUND, {-4.5f, -6.0f, -3.5f}, {4.5f, 6.0f, 3.5f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_Hanbai_03::TYPE;
    kind.breakModelIndex = clBO_Hanbai_03::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Hanbai_03::LANDING_SOUND;
    kind.breakModel = clBO_Hanbai_03::BREAK_MODEL;
    kind.count = clBO_Hanbai_03::PIECE_COUNT;
    kind.nodeName = clBO_Hanbai_03::null_name;
    kind.record = clBO_Hanbai_03::dataTable;
    // Called once for each node found; the record it gets is already tuned and carries the node's
    // matrices.
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Hanbai_03Fragment>(record, node);
    };
    kind.fastSound = clBO_Hanbai_03::FAST_HIT_SOUND;
    kind.slowSound = clBO_Hanbai_03::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    kind.slowRollMax = 1.1f;
    kind.slowSoundAfterBlow = true;
    kind.paperOnFast = true;
    return kind;
}

}  // namespace

// Names must match nodes of the break model: one that is not found leaves its slot without a
// fragment.
char const* const clBO_Hanbai_03::null_name[PIECE_COUNT] = {"hanbai03_top", "hanbai03_under"};
stBOFragmentParam const* const clBO_Hanbai_03::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_Hanbai_03::clBO_Hanbai_03(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_Hanbai_03::~clBO_Hanbai_03() = default;
