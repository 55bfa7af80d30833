/*
 * Passes record and node to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_Hanbai_01Fragment.h"

clBO_Hanbai_01Fragment::clBO_Hanbai_01Fragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_Hanbai_01Fragment::~clBO_Hanbai_01Fragment() = default;
