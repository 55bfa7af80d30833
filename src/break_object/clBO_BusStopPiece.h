#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_BusStop's break model.
class clBO_BusStopPiece : public clBO_PieceBase {
public:
    clBO_BusStopPiece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_BusStopPiece() override;
};
