#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_Benti02's break model.
class clBO_Benti02Fragment : public clBO_FragmentBase {
public:
    clBO_Benti02Fragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_Benti02Fragment() override;
};
