#pragma once

#include "common/clMatrix44f.h"
#include "race_console/stFotaviData.h"

// The board over one rival car ahead: its opacity and its size, which follows a target size a
// tenth of the gap per call. It draws one of its quads (photo or frame) at a time, placed by the
// marker matrix its manager builds. Race sequence fiber only.
class clRivalMarkerFront {
public:
    // Loads the picture the marker shows; the destructor gives it back.
    clRivalMarkerFront(int entry, int image);
    ~clRivalMarkerFront();
    clRivalMarkerFront(clRivalMarkerFront const&) = delete;
    clRivalMarkerFront& operator=(clRivalMarkerFront const&) = delete;

    void SetScale(float scale) { m_scale = scale; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetRestDiff(float diff) { m_rest_diff = diff; }
    float GetScale() const { return m_scale; }
    float GetOldScale() const { return m_old_scale; }
    float GetAlpha() const { return m_alpha; }
    float GetRestDiff() const { return m_rest_diff; }
    int GetEntryIndex() const { return m_entry_index; }
    // Unclamped; Update holds the opacity in 0..1.
    void AddAlpha(float x) { m_alpha += x; }
    void SubAlpha(float x) { m_alpha -= x; }

    // The displayed size closes a tenth of the gap per call, whatever the frame rate.
    void Update();
    // One quad of the picture with the layout, placed by matrix (row vectors: v x matrix), drawn
    // at the marker's opacity over the scene without depth test.
    void Draw(int image, stFotaviData const& layout, clMatrix44f const& matrix) const;

private:
    int m_entry_index;
    float m_alpha = 1.0f;
    float m_scale = 1.0f;
    float m_old_scale = 1.0f;
    float m_rest_diff = 0.0f;  // m the rival is ahead along the course (negative: behind)
    int m_image;               // the picture loaded by the constructor
};
