#pragma once

#include "system/clFiber.h"

// The course the boot run starts with (1 Chicago .. 4 New York; 5: the boot run is complete). It
// keeps its value when a boot ends, so a boot cut short by the test mode goes on at the course it
// reached. Main thread.
extern int l_boot_run_course;

// The boot's boot-run fiber: runs one course fiber after the other from l_boot_run_course to New
// York, each while the stage files of the course after it load into the file cache under key 9,
// then shows "COMPLETED!" for ten frames and ends with l_boot_run_course at 5. The boot stops it
// while the player data merge runs and starts it again afterwards. Its owner draws it; it draws
// the current course fiber. Main thread (one fiber).
class clSeqBootRunThread : public clFiber {
public:
    static constexpr int STAGE_KEY = 9;
    static constexpr int LAST_COURSE = 4;
    static constexpr int COMPLETED_FRAMES = 10;
    static constexpr char const* COMPLETED = "COMPLETED!";

    clSeqBootRunThread();
    ~clSeqBootRunThread() override;

    void Run(void* argument);
    // Starts the following course in the frame after one ended, then draws the current course
    // fiber, or "COMPLETED!" when none is left.
    void Draw() override;
    // The first part of Draw: builds the following course fiber when a course ended in this
    // frame's turn, leaving the frame's bound frame buffer, viewport, render state and matrices
    // as they were; true when it built one.
    bool StartFollowingCourse();

    // Lets the fiber and its current course fiber run again.
    void Start();
    // Holds the current course fiber and the fiber itself.
    void Stop();

    void SetDrawFont(bool show) { m_show_text = show; }
    bool IsDrawFont() const { return m_show_text; }
    bool IsRunning() const { return m_running; }
    int GetNextCourse() const { return m_next_course; }
    clFiber* GetCourseFiber() const { return m_course_fiber; }
    // Frames the completion text has shown; 0 before.
    int GetCompletedFrames() const { return m_completed_frames; }

private:
    void StartCourse();
    void ForgetEndedCourse();
    void LoadNextStage() const;

    bool m_running = true;
    bool m_run_finished = false;
    bool m_show_text = true;
    int m_next_course = 1;         // enGameCourseId
    clFiber* m_course_fiber = nullptr;  // a clSeqRaceRunBoot in a slot of its own
    bool m_owns_resources = false;  // the car resource manager was made here
    int m_completed_frames = 0;
};

// Whether the boot run has driven every course: true unless USE_BOOT_RUN is on and
// l_boot_run_course is below 5.
bool IsFinishBootRun();
