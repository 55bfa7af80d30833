#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_Hanbai_01's break model.
class clBO_Hanbai_01Piece : public clBO_PieceBase {
public:
    clBO_Hanbai_01Piece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_Hanbai_01Piece() override;
};
