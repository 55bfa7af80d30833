#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_Benti01's break model.
class clBO_Benti01Fragment : public clBO_FragmentBase {
public:
    clBO_Benti01Fragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_Benti01Fragment() override;
};
