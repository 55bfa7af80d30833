#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_PlasticFence's break model.
class clBO_PlasticFenceFragment : public clBO_FragmentBase {
public:
    clBO_PlasticFenceFragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_PlasticFenceFragment() override;
};
