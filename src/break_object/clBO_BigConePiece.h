#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_BigCone's break model.
class clBO_BigConePiece : public clBO_PieceBase {
public:
    clBO_BigConePiece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_BigConePiece() override;
};
