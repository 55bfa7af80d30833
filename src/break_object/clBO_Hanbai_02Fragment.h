#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_Hanbai_02's break model.
class clBO_Hanbai_02Fragment : public clBO_FragmentBase {
public:
    clBO_Hanbai_02Fragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_Hanbai_02Fragment() override;
};
