/*
 * Hands its record and node to clBO_FragmentBase and adds no behaviour.
 */
#include "break_object/clBO_Benti02Fragment.h"

clBO_Benti02Fragment::clBO_Benti02Fragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_Benti02Fragment::~clBO_Benti02Fragment() = default;
