/*
 * Supplies the data for a fence that breaks into four fragments, with clBO_FragmentObject doing
 * the work. Kind() sets no slow model and no slow roll limit, so a slow hit tumbles the intact
 * model with the rollMax it already has.
 */
#include "break_object/clBO_PlasticFence.h"

#include "break_object/clBO_PlasticFenceFragment.h"

#include <memory>

namespace {

// The first two boxes are equal, 8 long and 1.6 thick; the last two are 2 by 3.2 by 2.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_PlasticFence::LANDING_SOUND, {-4.0f, -0.8f, -0.8f}, {4.0f, 0.8f, 0.8f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_PlasticFence::LANDING_SOUND, {-4.0f, -0.8f, -0.8f}, {4.0f, 0.8f, 0.8f});
stBOFragmentParam const piece02 = stBOFragmentParam::Box(clBO_PlasticFence::LANDING_SOUND, {-1.0f, -1.6f, -1.0f}, {1.0f, 1.6f, 1.0f});
stBOFragmentParam const piece03 = stBOFragmentParam::Box(clBO_PlasticFence::LANDING_SOUND, {-1.0f, -1.6f, -1.0f}, {1.0f, 1.6f, 1.0f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_PlasticFence::TYPE;
    kind.breakModelIndex = clBO_PlasticFence::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_PlasticFence::LANDING_SOUND;
    kind.breakModel = clBO_PlasticFence::BREAK_MODEL;
    kind.count = clBO_PlasticFence::PIECE_COUNT;
    kind.nodeName = clBO_PlasticFence::null_name;
    kind.record = clBO_PlasticFence::dataTable;
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_PlasticFenceFragment>(record, node);
    };
    kind.fastSound = clBO_PlasticFence::FAST_HIT_SOUND;
    kind.slowSound = clBO_PlasticFence::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    kind.slowSoundAfterBlow = true;
    // Update then tests IsBlown instead of expiry, so a blown fragment still gets BlowAction after
    // it has expired.
    kind.updateBlownPieces = true;
    return kind;
}

}  // namespace

// The order follows dataTable: the two long boxes go to top01 and top02, the two upright ones to
// the under nodes.
char const* const clBO_PlasticFence::null_name[PIECE_COUNT] = {"top01", "top02", "under_right", "under_left"};
stBOFragmentParam const* const clBO_PlasticFence::dataTable[PIECE_COUNT] = {&piece00, &piece01, &piece02, &piece03};

clBO_PlasticFence::clBO_PlasticFence(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_PlasticFence::~clBO_PlasticFence() = default;
