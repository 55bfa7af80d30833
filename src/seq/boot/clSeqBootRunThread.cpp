/*
 * Runs the boot's courses in turn, with the work split between the fiber's turn and its drawing.
 * Run sees that a course fiber has ended, moves l_boot_run_course on and raises m_run_finished;
 * the next Draw answers by building the following course, so Draw has to be called during that
 * Yield or Run finds no course and leaves its loop. While a course runs, the stage files of the
 * next one load under STAGE_KEY, and the key is emptied only after that next course is built.
 * Start and Stop hold or release this fiber together with its course fiber.
 */
#include "seq/boot/clSeqBootRunThread.h"

#include "common/SeqCache.h"
#include "common/clConfig.h"
#include "common/clFileCacheManager.h"
#include "common/clSpriteFont.h"
#include "effects/clCarResourceManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/boot/clSeqRaceRunBoot.h"
#include "common/ScreenSize.h"
#include "system/clGraphics.h"

#include <GL/glew.h>

int l_boot_run_course = 1;

namespace {

constexpr int COMPLETED_ANCHOR = 3;
constexpr int COMPLETED_FONT = 6;
constexpr int COMPLETED_ROW = 700;
// One past LAST_COURSE: both l_boot_run_course and m_next_course reach it when course 4 has ended.
constexpr int DONE = 5;

clFileCacheManager* Cache() {
    return clFileCacheManager::getInstance();
}

void FreeStageKey() {
    if (clFileCacheManager* const cache = Cache()) {
        cache->freeConvert(clFileCacheManager::TYPE_ALL, clSeqBootRunThread::STAGE_KEY);
        cache->freeKey(clSeqBootRunThread::STAGE_KEY);
    }
}

// A course fiber is built in the middle of the frame's drawing (its scene makes frame buffers,
// loads textures and sets matrices): whatever the frame had bound and set is put back after it.
class clDrawStateKeeper {
public:
    clDrawStateKeeper() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &m_framebuffer);
        glGetIntegerv(GL_VIEWPORT, m_viewport);
        if (clRenderState* const state = clRenderState::getInstance()) state->Push();
        if (clMatrixStack* const matrices = clMatrixStack::getInstance()) {
            m_matrix_type = matrices->GetType();
            matrices->PushAll();
        }
    }
    // The managers are looked up again here, so one that exists now must also have existed at
    // construction, or a pop would have no matching push.
    ~clDrawStateKeeper() {
        if (clMatrixStack* const matrices = clMatrixStack::getInstance()) {
            matrices->PopAll();
            matrices->SetType(m_matrix_type);
            matrices->SetRenderMatrix();
        }
        if (clRenderState* const state = clRenderState::getInstance()) {
            state->Pop();
            state->Setup();
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(m_framebuffer));
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    }
    // A copy would pop the stacks a second time.
    clDrawStateKeeper(clDrawStateKeeper const&) = delete;
    clDrawStateKeeper& operator=(clDrawStateKeeper const&) = delete;

private:
    GLint m_framebuffer = 0;
    GLint m_viewport[4] = {};
    emMatrixTypeID m_matrix_type = MATRIX_PROJECTION;
};

}  // namespace

clSeqBootRunThread::clSeqBootRunThread() {
    m_next_course = l_boot_run_course;
    if (clCarResourceManager::getInstance() == nullptr) {
        new clCarResourceManager();
        m_owns_resources = true;
    }
    clGame& game = *clGame::getInstance();
    if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractSingle();
    game.SetSConfigPlay(false);
    clCarResourceManager& resources = *clCarResourceManager::getInstance();
    for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
        if (clGame::GetStGamePlayer(&game.m_entry[static_cast<std::size_t>(entry)]) == enGamePlayer_None) continue;
        resources.CreateCarDisp(static_cast<enGameEntry>(entry), GetSeqRaceRunBootCarParam(entry), false);
    }
    // A boot run that is already complete has no course left to start.
    if (m_next_course >= 1 && m_next_course <= LAST_COURSE) {
        StartCourse();
    }
    // From here on m_next_course is one ahead of the running course: a start at 1 builds course 1,
    // caches 2 and leaves 2 here. A start at 5 builds nothing and leaves 6, so Run skips its loop
    // and goes straight to the completion text.
    ++m_next_course;
}

clSeqBootRunThread::~clSeqBootRunThread() {
    if (m_course_fiber != nullptr) m_course_fiber->Kill();
    m_course_fiber = nullptr;
    // A car resource manager that was there before this fiber is left alone.
    if (m_owns_resources && clCarResourceManager::getInstance() != nullptr) {
        delete clCarResourceManager::getInstance();
        clCarResourceManager::sm_instance = nullptr;
    }
    FreeStageKey();
}

void clSeqBootRunThread::StartCourse() {
    m_course_fiber = CreateSeqRaceRunBootThread(m_next_course);
    SetSeqRaceRunBootDrawFont(m_course_fiber, m_show_text);
    if (m_course_fiber != nullptr && !m_running) m_course_fiber->Suspend();
    LoadNextStage();
}

void clSeqBootRunThread::LoadNextStage() const {
    // Must run before m_next_course is incremented, as it caches the course after the one just
    // built: 3 loads 4, while 4 has no successor.
    if (m_next_course >= LAST_COURSE) return;
    nsSeqCache::EntryStageCache(m_next_course + 1, STAGE_KEY);
    if (clFileCacheManager* const cache = Cache()) {
        cache->loadWait(STAGE_KEY);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
}

// A course fiber that has ended is reaped (and its scene freed) two frames later: stopped in that
// window, this fiber would keep it, and draw it, after that.
void clSeqBootRunThread::ForgetEndedCourse() {
    // A null pointer ends Run's inner wait just as a killed fiber does, so the following course
    // still gets its turn.
    if (m_course_fiber != nullptr && m_course_fiber->IsKilled()) m_course_fiber = nullptr;
}

void clSeqBootRunThread::Start() {
    m_running = true;
    Resume();
    ForgetEndedCourse();
    if (m_course_fiber != nullptr) m_course_fiber->Resume();
}

void clSeqBootRunThread::Stop() {
    m_running = false;
    ForgetEndedCourse();
    if (m_course_fiber != nullptr) m_course_fiber->Suspend();
    Suspend();
}

void clSeqBootRunThread::Run(void*) {
    Yield();
    while (m_next_course <= DONE && m_course_fiber != nullptr) {
        while (m_course_fiber != nullptr && !m_course_fiber->IsKilled()) Yield();
        Yield();
        // Stored before the next course is built, so a boot cut short here resumes at that course
        // and doesn't repeat the finished one.
        l_boot_run_course = m_next_course;
        m_course_fiber = nullptr;
        m_run_finished = true;
        Yield();  // this frame's Draw starts the following course
        if (clGraphics* const graphics = clGraphics::getInstance()) graphics->setFullFlip(true);
        // Incremented only after Draw has used the value: when course 2 ends it is 3, Draw builds
        // 3 and caches 4, and then it becomes 4.
        ++m_next_course;
    }
    // The frame the last course ended in shows the text first; it stays COMPLETED_FRAMES frames.
    for (int frame = 1; frame < COMPLETED_FRAMES; ++frame) Yield();
}

bool clSeqBootRunThread::StartFollowingCourse() {
    if (!m_run_finished) return false;
    // Cleared before anything else, so one ended course leads to one build at most.
    m_run_finished = false;
    if (m_next_course >= DONE) return false;
    // Made after the early returns, so only a frame that builds a course pays for the state
    // queries; it restores the state on return.
    clDrawStateKeeper const keep;
    m_course_fiber = CreateSeqRaceRunBootThread(m_next_course);
    SetSeqRaceRunBootDrawFont(m_course_fiber, m_show_text);
    // The key still holds the files of the course just built; it is emptied before the next stage
    // is filed under it.
    FreeStageKey();
    LoadNextStage();
    return true;
}

void clSeqBootRunThread::Draw() {
    StartFollowingCourse();
    if (m_course_fiber != nullptr) {
        // An ended course keeps its scene until it is reaped, and masks the frame until then.
        m_course_fiber->Draw();
        return;
    }
    if (l_boot_run_course < DONE) return;  // between two courses
    clSpriteFont completed;
    completed.setFontType(COMPLETED_FONT);
    completed.setDatrums(COMPLETED_ANCHOR);
    completed.setString(std::string(COMPLETED), false);
    completed.setPosition(static_cast<float>(SCREEN_W) / 2.0f - 80.0f, static_cast<float>(COMPLETED_ROW));
    completed.draw();
    ++m_completed_frames;
}

bool IsFinishBootRun() {
    clConfig const* const config = clConfig::getInstance();
    bool const used = config != nullptr && config->USE_BOOT_RUN;
    // Without a configuration the boot run counts as unused, hence finished. With USE_BOOT_RUN on,
    // 4 still gives false and 5 gives true.
    return !used || l_boot_run_course >= DONE;
}
