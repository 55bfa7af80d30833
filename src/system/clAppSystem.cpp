#include "system/clAppSystem.h"

#include "common/FrameSettings.h"
#include "common/clConfig.h"
#include "system/clFiber.h"

#include <GL/gl.h>
#include <pthread.h>

#include <cstring>
#include <utility>

namespace {

int const kDefaultFrameRate = 60;
float const kBaseFrameRate = 60.0f;
char const kMemInfoExtension[] = "GL_ATI_meminfo";
GLenum const kVboFreeMemory = 0x87FB;  // GL_VBO_FREE_MEMORY_ATI

// Whether the current context lists name as a whole word among its extensions.
bool HasExtension(char const* name) {
    auto const* const list = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) {
        return false;
    }
    std::size_t const length = std::strlen(name);
    for (char const* found = std::strstr(list, name); found != nullptr;
         found = std::strstr(found + length, name)) {
        bool const startsWord = found == list || found[-1] == ' ';
        bool const endsWord = found[length] == ' ' || found[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// Without a configuration the frame rate may change: sync control is on in both default sets.
bool IsSyncControl() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_SYNC_CONTROL;
}

bool InstanceOnMainThread() {
    clAppSystem const* const app = clAppSystem::getInstance();
    return app != nullptr && app->isMainThread();
}

}  // namespace

struct clAppSystem::stPimpl {
    pthread_t mainThread = pthread_self();
    bool frameControl = true;
    bool presentHeld = false;  // main thread: set by a sequence's draw, taken by the frame loop
    int frameRate = kDefaultFrameRate;
    float frameSec = 1.0f / kDefaultFrameRate;
    float framePer = 1.0f;
};

clAppSystem::clAppSystem() : m_pimpl(std::make_unique<stPimpl>()) {}

clAppSystem::~clAppSystem() = default;

// The lower folders read the frame settings through nsFrameSettings, which cannot reach up here:
// the instance publishes its values there and installs its main-thread test.
void clAppSystem::create() {
    if (sm_instance == nullptr) {
        sm_instance = new clAppSystem();
        nsFrameSettings::Publish(sm_instance->getFrameRate(), sm_instance->getFrameSec(), sm_instance->getFramePer());
        nsFrameSettings::SetMainThreadTest(&InstanceOnMainThread);
    }
}

void clAppSystem::destroy() {
    if (sm_instance != nullptr) {
        nsFrameSettings::Clear();
    }
    delete sm_instance;
    sm_instance = nullptr;
}

clAppSystem* clAppSystem::getInstance() { return sm_instance; }

// Sequences run as coroutines on the main thread's stack switches, but their callers treat them as
// threads of their own: code running in a sequence's turn is not the main thread.
bool clAppSystem::isMainThread() const {
    return pthread_equal(pthread_self(), m_pimpl->mainThread) != 0 && clFiber::Current() == nullptr;
}

// A rate of 0 or below would make the frame period infinite or negative, so it is refused.
int clAppSystem::setFrameRate(int const rate) {
    if (rate > 0 && IsSyncControl()) {
        float const seconds = 1.0f / static_cast<float>(rate);
        m_pimpl->frameRate = rate;
        m_pimpl->frameSec = seconds;
        m_pimpl->framePer = seconds * kBaseFrameRate;
        if (sm_instance == this) {
            nsFrameSettings::Publish(rate, seconds, m_pimpl->framePer);
        }
    }
    return rate;
}

void clAppSystem::setFrameControl(bool const on) { m_pimpl->frameControl = on; }

bool clAppSystem::isFrameControl() const { return m_pimpl->frameControl; }

void clAppSystem::holdPresent() { m_pimpl->presentHeld = true; }

bool clAppSystem::takeHeldPresent() { return std::exchange(m_pimpl->presentHeld, false); }

int clAppSystem::getFrameRate() const { return m_pimpl->frameRate; }

float clAppSystem::getFrameSec() const { return m_pimpl->frameSec; }

float clAppSystem::getFramePer() const { return m_pimpl->framePer; }

int clAppSystem::CurrentFrameRate() { return nsFrameSettings::FrameRate(); }

float clAppSystem::CurrentFramePer() { return nsFrameSettings::FramePer(); }

// The query belongs to one vendor's extension: asking another driver for it would only leave
// GL_INVALID_ENUM behind for the next caller of glGetError.
int clAppSystem::getVRamFree() const {
    if (!HasExtension(kMemInfoExtension)) {
        return -1;
    }
    GLint values[4] = {-1, -1, -1, -1};
    glGetIntegerv(kVboFreeMemory, values);
    if (glGetError() != GL_NO_ERROR) {
        return -1;
    }
    return values[0];
}

int clAppSystem::getVRamMax() const { return -1; }
