/*
 * Passes record and node on to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_PlasticFencePiece.h"

clBO_PlasticFencePiece::clBO_PlasticFencePiece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_PlasticFencePiece::~clBO_PlasticFencePiece() = default;
