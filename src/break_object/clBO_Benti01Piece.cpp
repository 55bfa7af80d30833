/*
 * Hands its record and draw node straight to clBO_PieceBase.
 */
#include "break_object/clBO_Benti01Piece.h"

clBO_Benti01Piece::clBO_Benti01Piece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_Benti01Piece::~clBO_Benti01Piece() = default;
