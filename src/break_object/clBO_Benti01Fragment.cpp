/*
 * Passes a rubble piece's record and node on to clBO_FragmentBase.
 */
#include "break_object/clBO_Benti01Fragment.h"

clBO_Benti01Fragment::clBO_Benti01Fragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_Benti01Fragment::~clBO_Benti01Fragment() = default;
