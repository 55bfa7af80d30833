#include "break_object/clBO_Hanbai_02.h"

#include "break_object/clBO_Hanbai_02Piece.h"

#include <memory>

namespace {

stBOPieceParam const piece00 = stBOPieceParam::Box(clBO_Hanbai_02::LANDING_SOUND, {-4.5f, -3.0f, -3.5f}, {4.5f, 3.0f, 3.5f});
stBOPieceParam const piece01 = stBOPieceParam::Box(clBO_Hanbai_02::LANDING_SOUND, {-4.5f, -6.0f, -3.5f}, {4.5f, 6.0f, 3.5f});

stBOPieceKind Kind() {
    stBOPieceKind kind;
    kind.type = clBO_Hanbai_02::TYPE;
    kind.breakModelIndex = clBO_Hanbai_02::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_Hanbai_02::LANDING_SOUND;
    kind.breakModel = clBO_Hanbai_02::BREAK_MODEL;
    kind.count = clBO_Hanbai_02::PIECE_COUNT;
    kind.nodeName = clBO_Hanbai_02::null_name;
    kind.record = clBO_Hanbai_02::dataTable;
    kind.makePiece = [](stBOPieceParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_Hanbai_02Piece>(record, node);
    };
    kind.fastSound = clBO_Hanbai_02::FAST_HIT_SOUND;
    kind.slowSound = clBO_Hanbai_02::SLOW_HIT_SOUND;
    kind.slowFourFaces = true;
    kind.slowRollMax = 1.1f;
    kind.slowSoundAfterBlow = true;
    kind.paperOnFast = true;
    return kind;
}

}  // namespace

char const* const clBO_Hanbai_02::null_name[PIECE_COUNT] = {"hanbai02_top", "hanbai02_under"};
stBOPieceParam const* const clBO_Hanbai_02::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_Hanbai_02::clBO_Hanbai_02(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_PieceObject(Kind(), info, csv) {}

clBO_Hanbai_02::~clBO_Hanbai_02() = default;
