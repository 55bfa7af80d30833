#pragma once

#include <cstdint>

namespace vx {

// The engine's parameter editor. Registrations are kept, but nothing is shown or edited in this
// game: Drive does nothing and Disp only counts its calls.
class CFloatEdit {
public:
    static constexpr int MAX_REGIST = 32;

    struct SRegist {
        float* pValue = nullptr;
        float fMin = 0.0f;
        float fMax = 0.0f;
        float fStep = 0.0f;
        char const* sLabel = nullptr;
        int32_t nColumn = 0;
        int32_t nRow = 0;
    };

    SRegist aRegist[MAX_REGIST];
    int32_t nRegist = 0;
    int32_t nAutoRow = 0;
    int32_t nDispCount = 0;

    // Stores a registration while fewer than 32 exist; later ones are ignored.
    void Regist(int column, int row, float* value, float minimum, float maximum, float step,
                char const* label);
    void Drive(int pad);
    void Disp(int column, int row);
};

extern CFloatEdit ExtFloatEdit;

}  // namespace vx
