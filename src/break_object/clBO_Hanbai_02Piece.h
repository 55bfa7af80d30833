#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_Hanbai_02's break model.
class clBO_Hanbai_02Piece : public clBO_PieceBase {
public:
    clBO_Hanbai_02Piece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_Hanbai_02Piece() override;
};
