/*
 * Passes record and node to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_Hanbai_03Fragment.h"

clBO_Hanbai_03Fragment::clBO_Hanbai_03Fragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_Hanbai_03Fragment::~clBO_Hanbai_03Fragment() = default;
