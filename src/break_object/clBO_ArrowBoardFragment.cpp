/*
 * Passes a panel's record and draw node on to clBO_FragmentBase unchanged.
 */
#include "break_object/clBO_ArrowBoardFragment.h"

clBO_ArrowBoardFragment::clBO_ArrowBoardFragment(stBOFragmentParam const& record, clDrawNode* node) : clBO_FragmentBase(record, node) {}

clBO_ArrowBoardFragment::~clBO_ArrowBoardFragment() = default;
