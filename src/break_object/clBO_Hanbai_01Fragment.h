#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_Hanbai_01's break model.
class clBO_Hanbai_01Fragment : public clBO_FragmentBase {
public:
    clBO_Hanbai_01Fragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_Hanbai_01Fragment() override;
};
