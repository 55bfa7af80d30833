#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_ArrowBoard's break model.
class clBO_ArrowBoardFragment : public clBO_FragmentBase {
public:
    clBO_ArrowBoardFragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_ArrowBoardFragment() override;
};
