#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_ArrowBoard's break model.
class clBO_ArrowBoardPiece : public clBO_PieceBase {
public:
    clBO_ArrowBoardPiece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_ArrowBoardPiece() override;
};
