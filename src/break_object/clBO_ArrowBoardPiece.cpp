/*
 * Hands its record and draw node straight to clBO_PieceBase.
 */
#include "break_object/clBO_ArrowBoardPiece.h"

clBO_ArrowBoardPiece::clBO_ArrowBoardPiece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_ArrowBoardPiece::~clBO_ArrowBoardPiece() = default;
