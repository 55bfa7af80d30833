/*
 * Passes record and node on to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_PlasticFenceFragment.h"

clBO_PlasticFenceFragment::clBO_PlasticFenceFragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_PlasticFenceFragment::~clBO_PlasticFenceFragment() = default;
