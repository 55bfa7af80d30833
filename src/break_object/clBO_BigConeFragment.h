#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_BigCone's break model.
class clBO_BigConeFragment : public clBO_FragmentBase {
public:
    clBO_BigConeFragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_BigConeFragment() override;
};
