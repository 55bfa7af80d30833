/*
 * Describes one vending machine as data: two boxes, two node names and the settings for each kind
 * of hit. Kind() gathers them into one value, which the constructor hands to its base class.
 */
#include "break_object/clBO_Hanbai_01.h"

#include "break_object/clBO_Hanbai_01Piece.h"

#include <memory>

namespace {

// The boxes are centred on their node's origin: this one spans 9 by 6 by 7, and the one for the
// base is 12 high.
stBOPieceParam const piece00 = stBOPieceParam::Box(clBO_Hanbai_01::LANDING_SOUND, {-4.5f, -3.0f, -3.5f}, {4.5f, 3.0f, 3.5f});
stBOPieceParam const piece01 = stBOPieceParam::Box(clBO_Hanbai_01::LANDING_SOUND, {-4.5f, -6.0f, -3.5f}, {4.5f, 6.0f, 3.5f});

stBOPieceKind Kind() {
    stBOPieceKind kind;
    kind.type = clBO_Hanbai_01::TYPE;
    kind.breakModelIndex = clBO_Hanbai_01::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Hanbai_01::LANDING_SOUND;
    kind.breakModel = clBO_Hanbai_01::BREAK_MODEL;
    kind.count = clBO_Hanbai_01::PIECE_COUNT;
    kind.nodeName = clBO_Hanbai_01::null_name;
    kind.record = clBO_Hanbai_01::dataTable;
    kind.makePiece = [](stBOPieceParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Hanbai_01Piece>(record, node);
    };
    kind.fastSound = clBO_Hanbai_01::FAST_HIT_SOUND;
    kind.slowSound = clBO_Hanbai_01::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    kind.slowRollMax = 1.1f;
    kind.slowSoundAfterBlow = true;
    kind.paperOnFast = true;
    return kind;
}

}  // namespace

// The index ties a node name to its record: hanbai01_top takes piece00, the lower box, and
// hanbai01_under takes piece01.
char const* const clBO_Hanbai_01::null_name[PIECE_COUNT] = {"hanbai01_top", "hanbai01_under"};
stBOPieceParam const* const clBO_Hanbai_01::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_Hanbai_01::clBO_Hanbai_01(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_PieceObject(Kind(), info, csv) {}

clBO_Hanbai_01::~clBO_Hanbai_01() = default;
