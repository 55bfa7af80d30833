/*
 * Passes record and node to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_Hanbai_03Piece.h"

clBO_Hanbai_03Piece::clBO_Hanbai_03Piece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_Hanbai_03Piece::~clBO_Hanbai_03Piece() = default;
