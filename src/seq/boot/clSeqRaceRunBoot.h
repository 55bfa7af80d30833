#pragma once

#include "common/clFader.h"
#include "common/clSpriteFont.h"
#include "game/car_interface/carSeqStatus.h"
#include "game/clRaceCarParam.h"
#include "seq/boot/BootRunRecords.h"
#include "system/clFiber.h"

#include <memory>
#include <string>
#include <vector>

class clCarConstructParam;
class clRaceReadyCamera;
class clRaceScene;

// One course of the boot run: a race scene of the game's current course with every car of a single
// race, driven through the course's recorded lap (every tenth record, one per displayed frame, all
// cars on the recorded place) so that every map area, car, light and effect of the course is
// loaded and drawn once. The scene stays behind a black mask that is never lifted; only the
// loading label, its dots and the percentage show. The construction (scene, cars, the course file)
// runs on the creator's turn. Main thread (one fiber).
class clSeqRaceRunBoot : public clFiber {
public:
    using stLogger = nsBoot::nsRun::stLogger;

    static constexpr char const* LABEL = "GAME DATA LOADING";
    static constexpr int FONT_TYPE = 6;
    static constexpr int TEXT_ANCHOR = 3;
    static constexpr float FIELD_OF_VIEW = 0.8f;  // rad
    static constexpr float DISTANCE = 5.0f;

    clSeqRaceRunBoot();
    ~clSeqRaceRunBoot() override;

    void Run(void* argument);
    // One displayed frame's end: the counter, the mask, the dots and the percentage.
    void Yield();
    void Draw() override;

    void SetDrawFont(bool show) { m_show_text = show; }
    bool IsDrawFont() const { return m_show_text; }

    int GetCourse() const { return m_course; }
    int GetCounter() const { return m_counter; }
    // The record the last step played; -1 before the first.
    int GetRecordIndex() const { return m_index; }
    int GetEstimate() const { return m_estimate; }
    std::vector<stLogger> const& GetRecords() const { return m_records; }
    clRaceScene& GetScene() const { return *m_scene; }
    clSpriteFont const& GetLabelFont() const { return m_label; }
    clSpriteFont const& GetDotFont() const { return m_dots; }
    clSpriteFont const& GetPercentFont() const { return m_percent; }
    clFader const& GetFader() const { return m_fader; }
    SInfoCarCamera const& GetCamera() const { return m_camera; }

private:
    void BuildCars();
    void LoadRecords();
    void PlaceFonts();
    void Step(int index);
    void SetView(clMatrix44f const& view);

    std::unique_ptr<clRaceScene> m_scene;
    std::unique_ptr<clRaceReadyCamera> m_ready_camera;
    SInfoCarCamera m_camera;
    int m_counter = 0;  // frames yielded so far
    clFader m_fader;
    clSpriteFont m_label;
    clSpriteFont m_dots;
    clSpriteFont m_percent;
    bool m_show_text = true;
    std::vector<stLogger> m_records;
    clRaceCarParam m_cars;
    int m_course = 0;
    int m_index = -1;
    int m_estimate = 1;
    clMatrix44f m_view = clMatrix44f::Identity();  // the step's camera, moved back
    double m_started_at = -1.0;  // s, wall clock of the first step; the run's pace goes to the log
    double m_last_yield_at = -1.0;  // s
    double m_slowest = 0.0;  // s, the longest time between two frames of the run
};

// Makes `course` (1-4) the game's current course and builds its boot-run fiber in a free slot;
// it gets its turns from the next pass on and is not on the draw list: its owner draws it. Null
// when every slot is taken.
clFiber* CreateSeqRaceRunBootThread(int course);
// The boot run's car of race entry 0-10.
clCarConstructParam GetSeqRaceRunBootCarParam(int entry);
// Shows or hides the loading texts of a course fiber; a null fiber is ignored.
void SetSeqRaceRunBootDrawFont(clFiber* fiber, bool show);
// Runs the four courses in turn as whole sequences (a developer's entry; the flow never calls
// it); 0.
int SeqRaceRunBoot();
