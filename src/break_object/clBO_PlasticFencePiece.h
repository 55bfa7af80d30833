#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_PlasticFence's break model.
class clBO_PlasticFencePiece : public clBO_PieceBase {
public:
    clBO_PlasticFencePiece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_PlasticFencePiece() override;
};
