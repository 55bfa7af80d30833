#pragma once

// A rectangle by its left-top and right-bottom corners.
template <typename T>
struct teRect {
    T leftTop;
    T rightBottom;
};
