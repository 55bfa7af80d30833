#pragma once

#include "break_object/clBO_PieceBase.h"

// A fragment of clBO_Benti01's break model.
class clBO_Benti01Piece : public clBO_PieceBase {
public:
    clBO_Benti01Piece(stBOPieceParam const& record, clDrawNode* node);
    ~clBO_Benti01Piece() override;
};
