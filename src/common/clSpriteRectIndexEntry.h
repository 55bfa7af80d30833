#pragma once

#include "common/clSpriteEntry.h"

// A positioned sprite that shows one cell of a grid of equal cells in its image (the glyphs of a
// bitmap font). The quad is still sized from the whole image: to draw one cell at scale s, set
// the scale to the cell's fraction of the image times s.
class clSpriteRectIndexEntry : public clSpriteEntry {
public:
    // Stores the grid and the cell size in pixels, puts the origin at the image's top-left corner
    // and selects cell 0. The image id must be set first (the cell fractions use its real size).
    void setGrid(int columns, int rows, float cellW, float cellH);
    // Selects cell i, counted row by row from the top-left; a cell outside the grid changes nothing.
    void setIndex(int i);

    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    float m_origin_u = 0.0f;
    float m_origin_v = 0.0f;
    float m_cell_w = 0.0f;  // pixels
    float m_cell_h = 0.0f;
    float m_cell_u = 0.0f;  // texture fractions
    float m_cell_v = 0.0f;
};
