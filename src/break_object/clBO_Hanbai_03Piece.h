#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_Hanbai_03's break model.
class clBO_Hanbai_03Piece : public clBO_PieceBase {
public:
    clBO_Hanbai_03Piece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_Hanbai_03Piece() override;
};
