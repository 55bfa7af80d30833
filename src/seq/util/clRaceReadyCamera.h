#pragma once

#include <memory>

// Eases one camera value of the race sequence (a distance) over the start of a race: a fast start
// along a cosine that slows into a stop along a sine, tuned by the row "RaceReadyCamera" of the
// 2-D adjustment table. Main thread (race fiber).
class clRaceReadyCamera {
public:
    static constexpr char const* TABLE_PATH = "data/csv/adjust_2d/menu_param.csv";

    // Reads the table; a missing file, row or column leaves its value at 0.
    clRaceReadyCamera();
    ~clRaceReadyCamera();
    clRaceReadyCamera(clRaceReadyCamera const&) = delete;
    clRaceReadyCamera& operator=(clRaceReadyCamera const&) = delete;

    // One frame: advances the easing and subtracts the frame's step from *value. Without a
    // positive remaining time the easing ends at once and the value is left as it is.
    void Update(float* value);

    float GetProgress() const;  // 0 at construction, up to 1
    float GetRate() const;      // the speed factor of the last step, 1 at the start down to 0

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
