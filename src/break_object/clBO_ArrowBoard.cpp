/*
 * Describes the arrow board to clBO_FragmentObject as data. Two fragment records are built at
 * program start, dataTable holds their addresses, and Kind() gathers them with the node names,
 * sounds, model and a fragment factory into one description. The constructor passes that
 * description to the base class and adds no behaviour of its own.
 */
#include "break_object/clBO_ArrowBoard.h"

#include "break_object/clBO_ArrowBoardFragment.h"

#include <memory>

namespace {

// The right panel's front leans and its faces tilt: its box is the panel's own.
stBOFragmentParam RightPanel() {
    stBOFragmentParam record;
    record.landingSound = clBO_ArrowBoard::LANDING_SOUND;
    record.randOfs = 30.0f;
    record.weight = 2.0f;
    // Corners 0-3 are the bottom and 4-7 the top. The side at positive x runs from 1.5207 at the
    // bottom to 1.5597 at the top, a lean of 0.039 that a plain Box with two extreme corners can't
    // express.
    float const box[8][3] = {{1.5207f, -3.7546f, -3.9176f}, {-3.2265f, -3.7546f, -3.9176f}, {-3.2265f, -3.7546f, 3.8396f},
                             {1.5207f, -3.7546f, 3.8396f},  {1.5597f, 3.1718f, -3.9176f},  {-3.2265f, 3.1718f, -3.9176f},
                             {-3.2265f, 3.1718f, 3.8396f},  {1.5597f, 3.1718f, 3.8396f}};
    float const normal[6][3] = {{0.0f, 0.290507f, -0.956873f}, {-1.0f, 0.0f, 0.0f},  {0.0f, 0.290519f, 0.956869f},
                                {0.880035f, -0.13797f, -0.454426f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k) record.box[i][k] = box[i][k];
    }
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 3; ++k) record.normal[i][k] = normal[i][k];
    }
    return record;
}

stBOFragmentParam const piece00 = RightPanel();
// The x range mirrors the right panel's: -3.2265 to 1.5597 becomes -1.5597 to 3.2265.
stBOFragmentParam const piece01 = stBOFragmentParam::Box(clBO_ArrowBoard::LANDING_SOUND, {-1.5597f, -3.7546f, -3.9176f}, {3.2265f, 3.1718f, 3.8396f});

stBOFragmentKind Kind() {
    stBOFragmentKind kind;
    kind.type = clBO_ArrowBoard::TYPE;
    kind.breakModelIndex = clBO_ArrowBoard::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_ArrowBoard::LANDING_SOUND;
    kind.breakModel = clBO_ArrowBoard::BREAK_MODEL;
    kind.count = clBO_ArrowBoard::PIECE_COUNT;
    kind.nodeName = clBO_ArrowBoard::null_name;
    kind.record = clBO_ArrowBoard::dataTable;
    // Fixes the concrete fragment class here, so the description can carry it as a plain callable.
    kind.makeFragment = [](stBOFragmentParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_ArrowBoardFragment>(record, node);
    };
    kind.fastSound = clBO_ArrowBoard::FAST_HIT_SOUND;
    kind.slowSound = clBO_ArrowBoard::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    kind.fastSoundLast = true;
    return kind;
}

}  // namespace

// Entry i here belongs to entry i of dataTable, so reorder both together.
char const* const clBO_ArrowBoard::null_name[PIECE_COUNT] = {"ab_right", "ab_left"};
stBOFragmentParam const* const clBO_ArrowBoard::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_ArrowBoard::clBO_ArrowBoard(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_FragmentObject(Kind(), info, csv) {}

clBO_ArrowBoard::~clBO_ArrowBoard() = default;
