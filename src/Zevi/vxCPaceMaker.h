#pragma once

namespace vx {

// Weights that mix the six speed columns of a course speed cell; they sum to 1 and may be negative
// (extrapolation between columns).
class CPaceMaker {
public:
    enum EColumn { POW22 = 0, HANDLE22 = 1, PS600 = 2, POW10 = 3, HANDLE10 = 4, NORM = 5, COLUMN_COUNT = 6 };

    float fWeight[COLUMN_COUNT] = {};

    // From the two tune-step counts.
    void Init(int a, int b);
    // From a length along the top columns and a balance between power and handling.
    void Init(float length, float balance);
    void PrintParameter() const;
};

}  // namespace vx
