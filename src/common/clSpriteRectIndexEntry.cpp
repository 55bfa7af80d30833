/*
 * Selects a grid cell by writing its texture corners: setGrid turns the cell's pixel size into
 * fractions of the image, and setIndex multiplies them by the cell's column and row.
 */
#include "common/clSpriteRectIndexEntry.h"

#include "common/SpriteImageSize.h"

void clSpriteRectIndexEntry::setGrid(int columns, int rows, float cellW, float cellH) {
    m_columns = columns;
    m_rows = rows;
    m_cell_w = cellW;
    m_cell_h = cellH;
    m_origin_u = 0.0f;
    m_origin_v = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    nsSprite::GetRealSize(m_image, w, h);
    // An image without a size gives zero fractions instead of a division by zero.
    m_cell_u = w > 0.0f ? cellW / w : 0.0f;
    m_cell_v = h > 0.0f ? cellH / h : 0.0f;
    setIndex(0);
}

void clSpriteRectIndexEntry::setIndex(int i) {
    if (m_columns <= 0 || i < 0) {
        return;
    }
    int const row = i / m_columns;
    // With 16 columns, index 35 gives row 2 and column 3.
    int const column = i - row * m_columns;
    if (row >= m_rows || column >= m_columns) {
        return;
    }
    float const left = m_origin_u + static_cast<float>(column) * m_cell_u;
    float const top = m_origin_v + static_cast<float>(row) * m_cell_v;
    float const right = left + m_cell_u;
    float const bottom = top + m_cell_v;
    m_uv[0] = clPoint2f(left, top);
    m_uv[1] = clPoint2f(right, top);
    m_uv[2] = clPoint2f(right, bottom);
    m_uv[3] = clPoint2f(left, bottom);
    // Clears the up-to-date flag so that the manager calls applyUser again.
    m_update = 0;
}
