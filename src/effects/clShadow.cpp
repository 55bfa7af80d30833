#include "effects/clShadow.h"

#include <cmath>

namespace {

constexpr float GRID_X[clShadow::GRID] = {18.0f, 6.0f, -6.0f, -18.0f};
constexpr float GRID_Z[clShadow::GRID] = {25.0f, 25.0f / 3.0f, -25.0f / 3.0f, -25.0f};
constexpr float GRID_UV[clShadow::GRID] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};

// The horizontal part of v over its length (L1) or normalised in the plane (L2); v itself when
// the divisor is 0.
void HorizontalShares(clVector3f const& light, float* l1x, float* l1z, float* l2x, float* l2z) {
    float const length = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    float const flat = std::sqrt(light.x * light.x + light.z * light.z);
    *l1x = length > 0.0f ? light.x / length : light.x;
    *l1z = length > 0.0f ? light.z / length : light.z;
    *l2x = flat > 0.0f ? light.x / flat : light.x;
    *l2z = flat > 0.0f ? light.z / flat : light.z;
}

// Fills the vertices without ground from the ones around them (left and right in the row, the
// three nearest in the rows above and below). A filled vertex keeps its last frame's rise over
// its neighbours: previous[m] + (now[n] - previous[n]) averaged over them.
void FillFromNeighbours(std::array<float, clShadow::VERTICES>& now, std::array<bool, clShadow::VERTICES>& grounded,
                        std::array<float, clShadow::VERTICES> const& previous) {
    for (int pass = 0; pass < clShadow::FILL_PASSES; ++pass) {
        int missing = 0;
        for (bool const g : grounded) missing += g ? 0 : 1;
        if (missing == 0 || missing == clShadow::VERTICES) return;
        for (int m = 0; m < clShadow::VERTICES; ++m) {
            if (grounded[static_cast<std::size_t>(m)]) continue;
            int const row = m / clShadow::GRID;
            int const column = m % clShadow::GRID;
            float sum = 0.0f;
            int count = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    int const r = row + dr;
                    int const c = column + dc;
                    // Row and column are checked apart, so that a corner never reaches round
                    // into the next row's far end.
                    if ((dr == 0 && dc == 0) || r < 0 || r >= clShadow::GRID || c < 0 || c >= clShadow::GRID) continue;
                    std::size_t const n = static_cast<std::size_t>(r * clShadow::GRID + c);
                    if (!grounded[n]) continue;
                    sum += previous[static_cast<std::size_t>(m)] + (now[n] - previous[n]);
                    ++count;
                }
            }
            if (count > 0) {
                now[static_cast<std::size_t>(m)] = sum / static_cast<float>(count);
                grounded[static_cast<std::size_t>(m)] = true;
            }
        }
    }
}

}  // namespace

clShadow::Grid clShadow::LocalGrid() const {
    Grid grid;
    for (int r = 0; r < GRID; ++r) {
        for (int c = 0; c < GRID; ++c) {
            stVertex& vertex = grid[static_cast<std::size_t>(r * GRID + c)];
            vertex.position = clVector3f(GRID_X[c] * polyScale[0], 0.0f, GRID_Z[r] * polyScale[1]);
            vertex.u = GRID_UV[c];
            vertex.v = GRID_UV[r];
        }
    }
    return grid;
}

clShadow::Grid clShadow::FollowGround(clVector3f const& light, GroundQuery const& ground) {
    float l1x = 0.0f;
    float l1z = 0.0f;
    float l2x = 0.0f;
    float l2z = 0.0f;
    HorizontalShares(light, &l1x, &l1z, &l2x, &l2z);
    Grid grid = LocalGrid();
    std::array<float, VERTICES> now{};
    std::array<bool, VERTICES> grounded{};
    for (std::size_t i = 0; i < grid.size(); ++i) {
        clVector3f const local = grid[i].position;
        clVector3f w(local.x * matrix[0] + local.y * matrix[4] + local.z * matrix[8] + matrix[12],
                     local.x * matrix[1] + local.y * matrix[5] + local.z * matrix[9] + matrix[13],
                     local.x * matrix[2] + local.y * matrix[6] + local.z * matrix[10] + matrix[14]);
        float dx = w.x - matrix[12];
        float dz = w.z - matrix[14];
        float const flat = std::sqrt(dx * dx + dz * dz);
        if (flat > 0.0f) {
            dx /= flat;
            dz /= flat;
        }
        // The side facing away from the light stretches that way; the lit side stays.
        float const k = std::fmax(0.0f, 0.3f - 0.7f * (dx * l2x + dz * l2z));
        w.x -= PUSH * k * l1x;
        w.z -= PUSH * k * l1z;
        now[i] = w.y;
        float height = 0.0f;
        if (ground && ground(w, &height) && w.y - height < GROUND_REACH) {
            now[i] = height + GROUND_LIFT;
            grounded[i] = true;
        }
        grid[i].position = w;
    }
    FillFromNeighbours(now, grounded, heights);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i].position.y = now[i];
    heights = now;
    return grid;
}
