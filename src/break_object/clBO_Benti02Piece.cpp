/*
 * Hands its record and node to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_Benti02Piece.h"

clBO_Benti02Piece::clBO_Benti02Piece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_Benti02Piece::~clBO_Benti02Piece() = default;
