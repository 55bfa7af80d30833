/*
 * Hands its record and node to clBO_PieceBase, adding no behaviour.
 */
#include "break_object/clBO_BusStopPiece.h"

clBO_BusStopPiece::clBO_BusStopPiece(stBOPieceParam const& record, clDrawNode* node) : clBO_PieceBase(record, node) {}

clBO_BusStopPiece::~clBO_BusStopPiece() = default;
