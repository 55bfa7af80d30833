#include "break_object/clBO_BigCone.h"

#include "break_object/clBO_BigConePiece.h"

#include <memory>

namespace {

stBOPieceParam const piece00 = stBOPieceParam::Box(clBO_BigCone::LANDING_SOUND, {-2.5f, -2.5f, -2.5f}, {2.5f, 2.5f, 2.5f});
stBOPieceParam const piece01 = stBOPieceParam::Box(clBO_BigCone::LANDING_SOUND, {-1.2f, -1.5f, -1.2f}, {1.2f, 1.5f, 1.2f});

stBOPieceKind Kind() {
    stBOPieceKind kind;
    kind.type = clBO_BigCone::TYPE;
    kind.breakModelIndex = clBO_BigCone::BREAK_MODEL_INDEX;
    kind.landingSound = clBO_BigCone::LANDING_SOUND;
    kind.breakModel = clBO_BigCone::BREAK_MODEL;
    kind.count = clBO_BigCone::PIECE_COUNT;
    kind.nodeName = clBO_BigCone::null_name;
    kind.record = clBO_BigCone::dataTable;
    kind.makePiece = [](stBOPieceParam const& record, clDrawNode* node) {
        return std::make_unique<clBO_BigConePiece>(record, node);
    };
    kind.fastSound = clBO_BigCone::FAST_HIT_SOUND;
    kind.slowSound = clBO_BigCone::SLOW_HIT_SOUND;
    kind.breakModelStays = true;
    return kind;
}

}  // namespace

char const* const clBO_BigCone::null_name[PIECE_COUNT] = {"big_cone_body", "big_cone_head"};
stBOPieceParam const* const clBO_BigCone::dataTable[PIECE_COUNT] = {&piece00, &piece01};

clBO_BigCone::clBO_BigCone(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_PieceObject(Kind(), info, csv) {}

clBO_BigCone::~clBO_BigCone() = default;
