/*
 * Passes record and node to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_Hanbai_01Piece.h"

clBO_Hanbai_01Piece::clBO_Hanbai_01Piece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_Hanbai_01Piece::~clBO_Hanbai_01Piece() = default;
