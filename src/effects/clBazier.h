#pragma once

#include "common/MathUtil.h"

#include <cmath>
#include <vector>

// A Bezier curve over points of D floats. Its storage is sized once for a number of control
// points and the binomial weights are worked out again only when the number of points changes.
template <int D>
class clBazier {
public:
    explicit clBazier(int capacity = 10) : m_capacity(capacity), m_points(static_cast<std::size_t>(D * capacity)),
                                           m_coefficients(static_cast<std::size_t>(D * capacity)) {
        SetCount(1);
    }

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    double GetCoefficient(int i) const { return m_coefficients[static_cast<std::size_t>(i)]; }

    // n control points; the storage grows when n exceeds it.
    void SetCount(int n) {
        if (n < 1) n = 1;
        if (n > m_capacity) {
            m_capacity = n;
            m_points.resize(static_cast<std::size_t>(D * n));
            m_coefficients.resize(static_cast<std::size_t>(D * n));
        }
        if (n == m_count) return;
        m_count = n;
        // C(n - 1, i): the factorial of 12 is the largest that fits, far above the 10 points used.
        int const top = GetFactorial(n - 1);
        for (int i = 0; i < n; ++i) {
            m_coefficients[static_cast<std::size_t>(i)] =
                static_cast<double>(top) / (static_cast<double>(GetFactorial(n - 1 - i)) * GetFactorial(i));
        }
    }
    void SetPoint(int i, float const* point) {
        for (int k = 0; k < D; ++k) m_points[static_cast<std::size_t>(D * i + k)] = point[k];
    }
    // The curve at t in 0..1 (t = 0 is the first control point exactly).
    void Evaluate(float t, float* out) const {
        if (t == 0.0f) {
            for (int k = 0; k < D; ++k) out[k] = m_points[static_cast<std::size_t>(k)];
            return;
        }
        double sum[D] = {};
        int const n = m_count;
        for (int i = 0; i < n; ++i) {
            double const weight = m_coefficients[static_cast<std::size_t>(i)] * std::pow(static_cast<double>(t), i) *
                                  std::pow(1.0 - static_cast<double>(t), n - 1 - i);
            for (int k = 0; k < D; ++k) sum[k] += weight * m_points[static_cast<std::size_t>(D * i + k)];
        }
        for (int k = 0; k < D; ++k) out[k] = static_cast<float>(sum[k]);
    }

private:
    int m_capacity = 0;
    int m_count = 0;
    std::vector<float> m_points;
    std::vector<double> m_coefficients;
};
