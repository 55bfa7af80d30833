/*
 * Describes a two-piece breakable object as data and leaves the behaviour to clBO_FragmentObject.
 * Kind gathers sounds, model, node names, records and a fragment factory, and the constructor
 * hands the result to the base.
 */
#include "break_object/clBO_BigCone.h"

#include "break_object/clBO_BigConeFragment.h"

#include <memory>

namespace {

// A cube 5 units wide, centred on the node; the second piece is 2.4 by 3 by 2.4.
stBOFragmentParam const piece00 = stBOFragmentParam::Box(clBO_BigCone::LANDING_SOUND, {-2.5f, -2.5f, -2.5f}, {2.5f, 2.5f, 2.5f});
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_BigCone::LANDING_SOUND, {-1.2f, -1.5f, -1.2f}, {1.2f, 1.5f, 1.2f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_BigCone::TYPE;
    kind.breakModelIndex = clBO_BigCone::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_BigCone::LANDING_SOUND;
    kind.breakModel = clBO_BigCone::BREAK_MODEL;
    kind.count = clBO_BigCone::PIECE_COUNT;
    kind.nodeName = clBO_BigCone::null_name;
    kind.record = clBO_BigCone::dataTable;
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_BigConeFragment>(record, node);
    };
    kind.fastSound = clBO_BigCone::FAST_HIT_SOUND;
    kind.slowSound = clBO_BigCone::SLOW_HIT_SOUND;
    // Set here but not in the bus stop's description.
    kind.breakModelStays = true;
    return kind;
}

}  // namespace

// Names and records pair by index, so both lists must change together with PIECE_COUNT. A list
// that is too short still compiles and ends in null pointers.
char const* const clBO_BigCone::null_name[PIECE_COUNT] = {"big_cone_body", "big_cone_head"};
stBOFragmentParam const* const clBO_BigCone::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_BigCone::clBO_BigCone(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_BigCone::~clBO_BigCone() = default;
