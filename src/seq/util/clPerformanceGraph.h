#pragma once

#include "common/clSpriteManager.h"
#include "common/clVector2f.h"
#include "common/clVector4f.h"
#include "seq/util/clPerformanceLogger.h"

#include <string>
#include <vector>

// A frame-time chart for the developers: axes, the 55, 53 and 50 frames-per-second marks, the
// segments of a list of per-frame records with their names, and one line per timing kind. Drawn
// between Begin and End on the main thread.
class clPerformanceGraph {
public:
    using Records = std::vector<clPerformanceLogger::stLog>;

    static constexpr float LEFT = 50.0f;
    static constexpr float TOP = 0.0f;
    static constexpr float RIGHT = 1350.0f;
    static constexpr float BOTTOM = 700.0f;
    static constexpr float MARK_55_Y = 200.0f;
    static constexpr float TICK_LENGTH = 50.0f;
    static constexpr int NAME_SKIP = 5;
    static constexpr int NAME_LINE_MAX = 15;

    // A text of the chart: where its centre lies and what it says.
    struct stLabel {
        float x;
        float y;
        std::string text;
    };
    // The segment marks: a tick at each record that starts a segment, the names of the segments
    // that ended.
    struct stSegments {
        std::vector<float> ticks;
        std::vector<stLabel> names;
    };

    clPerformanceGraph();

    void Begin();
    void End();
    void DrawFrame(Records const& records);
    void DrawTotal(Records const& records, clVector4f const& colour) const;
    void DrawTotalAverage(Records const& records, clVector4f const& colour, int n) const;
    void DrawJob(Records const& records, clVector4f const& colour) const;
    void DrawDraw(Records const& records, clVector4f const& colour) const;
    void DrawSwap(Records const& records, clVector4f const& colour) const;
    void DrawMap(Records const& records, clVector4f const& colour) const;

    // The chart's height of a time in milliseconds and the x of record i of n.
    static float ValueY(float milliseconds);
    static float RecordX(int i, int n);
    static stSegments Segments(Records const& records);
    // The points of the total averaged over blocks of n records (none for n below 1).
    static std::vector<clVector2f> TotalAveragePoints(Records const& records, int n);

private:
    template <typename Field>
    void DrawStrip(Records const& records, clVector4f const& colour, Field field) const;
    void DrawLabels(stSegments const& segments);

    clSpriteManager m_sprite{128};
    float m_saved_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
