/*
 * Hands its record and node to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_BigConePiece.h"

clBO_BigConePiece::clBO_BigConePiece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_BigConePiece::~clBO_BigConePiece() = default;
