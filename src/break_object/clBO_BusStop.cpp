/*
 * Describes a shelter of one frame and ten panes as data for clBO_FragmentObject, which does the
 * breaking. Kind collects the records, node names, sounds and models, and the constructor passes
 * them on. The records are built by stBOFragmentParam::Box during static initialisation, so no
 * shelter may be created from another file's static initialiser.
 */
#include "break_object/clBO_BusStop.h"

#include "break_object/clBO_BusStopFragment.h"

#include <memory>

namespace {

// The frame is a thin slab, 20 wide, 24 high and 1 deep, centred on its node.
stBOFragmentParam const frame = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-10.0f, -12.0f, -0.5f}, {10.0f, 12.0f, 0.5f});
// Each pane is 3.6 by 4.8 by 0.3 about its own node. The ten boxes are equal, so a change of pane
// size has to be made in all ten.
stBOFragmentParam const acrylic01 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic02 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic03 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic04 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic05 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic06 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic07 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic08 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic09 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});
stBOFragmentParam const acrylic10 = stBOFragmentParam::Box(clBO_BusStop::LANDING_SOUND, {-1.8f, -2.4f, -0.15f}, {1.8f, 2.4f, 0.15f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_BusStop::TYPE;
    kind.breakModelIndex = clBO_BusStop::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_BusStop::LANDING_SOUND;
    kind.breakModel = clBO_BusStop::BREAK_MODEL;
    kind.count = clBO_BusStop::PIECE_COUNT;
    kind.nodeName = clBO_BusStop::null_name;
    kind.record = clBO_BusStop::dataTable;
    // The factory picks the concrete fragment class; the returned unique_ptr gives ownership to
    // the caller.
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_BusStopFragment>(record, node);
    };
    kind.fastSound = clBO_BusStop::FAST_HIT_SOUND;
    kind.slowSound = clBO_BusStop::SLOW_HIT_SOUND;
    // A slow hit has a model of its own here, separate from breakModel, whose nodes become the
    // fragments.
    kind.slowModel = "bo_busstop_break_01";
    kind.randScale = 1.5f;
    kind.fastSoundLast = true;
    return kind;
}

}  // namespace

// Index 0 is the frame and indices 1 to 10 are the panes, in the same order as dataTable. Swapping
// entries in one list only would give a node the wrong box, such as a pane tumbling with the
// frame's 20 by 24 slab.
char const* const clBO_BusStop::null_name[PIECE_COUNT] = {"bo_frame01", "bo_acrylic01", "bo_acrylic02", "bo_acrylic03", "bo_acrylic04", "bo_acrylic05", "bo_acrylic06", "bo_acrylic07", "bo_acrylic08", "bo_acrylic09", "bo_acrylic10"};
stBOFragmentParam const* const clBO_BusStop::dataTable[PIECE_COUNT] = {&frame, &acrylic01, &acrylic02, &acrylic03, &acrylic04, &acrylic05, &acrylic06, &acrylic07, &acrylic08, &acrylic09, &acrylic10};

clBO_BusStop::clBO_BusStop(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_BusStop::~clBO_BusStop() = default;
