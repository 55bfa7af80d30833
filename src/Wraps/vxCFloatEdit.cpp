/*
 * Appends parameter registrations to a fixed table, in order of arrival, and drops those that come
 * when it is full.
 */
#include "Wraps/vxCFloatEdit.h"

namespace vx {

CFloatEdit ExtFloatEdit;

void CFloatEdit::Regist(int column, int row, float* value, float minimum, float maximum, float step,
                        char const* label) {
    if (nRegist >= MAX_REGIST) {
        return;
    }
    // Only the pointers to the value and label are kept, not what they point to.
    aRegist[nRegist] = {value, minimum, maximum, step, label, column, row};
    ++nRegist;
    ++nAutoRow;
}

void CFloatEdit::Drive(int) {}

void CFloatEdit::Disp(int, int) {
    ++nDispCount;
}

}  // namespace vx
