#pragma once

#include "break_object/clBO_FragmentBase.h"

// A fragment of clBO_BusStop's break model.
class clBO_BusStopFragment : public clBO_FragmentBase {
public:
    clBO_BusStopFragment(stBOFragmentParam const& record, clDrawNode* node);
    ~clBO_BusStopFragment() override;
};
