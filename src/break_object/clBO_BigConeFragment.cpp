/*
 * Hands its record and node to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_BigConeFragment.h"

clBO_BigConeFragment::clBO_BigConeFragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_BigConeFragment::~clBO_BigConeFragment() = default;
