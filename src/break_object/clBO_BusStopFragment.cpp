/*
 * Hands its record and node to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_BusStopFragment.h"

clBO_BusStopFragment::clBO_BusStopFragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_BusStopFragment::~clBO_BusStopFragment() = default;
