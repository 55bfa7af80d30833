#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_Benti02's break model.
class clBO_Benti02Piece : public clBO_PieceBase {
public:
    clBO_Benti02Piece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_Benti02Piece() override;
};
