#include "common/clGzipASync.h"

#include "common/clGzip.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Twelve wake-ups a second while idle; a queued job wakes the worker at once.
constexpr std::chrono::nanoseconds interval(83333333);

}  // namespace

struct clGzipASync::stPimpl {
    std::mutex jobLock;  // the streams, the wake-up and the exit flag; held for a whole job
    mutable std::mutex stateLock;
    std::condition_variable wake;
    int state = STATE_IDLE;
    bool failed = false;
    bool woken = false;
    bool sm_is_exit = false;
    std::istream* input = nullptr;
    std::ostream* output = nullptr;
    std::thread thread;

    int readState() const {
        std::lock_guard<std::mutex> const lock(stateLock);
        return state;
    }

    void threadFunc() {
        for (;;) {
            std::unique_lock<std::mutex> job(jobLock);
            wake.wait_for(job, interval, [this] { return sm_is_exit || woken; });
            if (sm_is_exit) {
                return;
            }
            woken = false;
            int const requested = readState();
            if (requested != STATE_GZIP && requested != STATE_UNGZIP) {
                continue;
            }
            bool ok = false;
            try {
                ok = requested == STATE_GZIP ? ::Gzip(*input, *output) : ::Ungzip(*input, *output);
            } catch (std::exception const&) {
                ok = false;
            }
            job.unlock();
            std::lock_guard<std::mutex> const lock(stateLock);
            failed = !ok;
            state = STATE_END;
        }
    }
};

clGzipASync::clGzipASync() {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    m_pimpl->thread = std::thread([pimpl = m_pimpl.get()] { pimpl->threadFunc(); });
}

clGzipASync::~clGzipASync() {
    {
        std::lock_guard<std::mutex> const job(m_pimpl->jobLock);
        m_pimpl->sm_is_exit = true;
    }
    m_pimpl->wake.notify_all();
    m_pimpl->thread.join();
}

bool clGzipASync::IsFree() const {
    return m_pimpl->readState() == STATE_IDLE;
}

bool clGzipASync::queue(emState request, std::istream& in, std::ostream& out) {
    if (!IsFree()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> const job(m_pimpl->jobLock);
        m_pimpl->input = &in;
        m_pimpl->output = &out;
        // The worker reads the state under the job lock, so it never sees a request before the
        // streams are in place.
        std::lock_guard<std::mutex> const lock(m_pimpl->stateLock);
        m_pimpl->failed = false;
        m_pimpl->state = request;
        m_pimpl->woken = true;
    }
    m_pimpl->wake.notify_all();
    return true;
}

bool clGzipASync::GZip(std::istream& in, std::ostream& out) {
    return queue(STATE_GZIP, in, out);
}

bool clGzipASync::Ungzip(std::istream& in, std::ostream& out) {
    return queue(STATE_UNGZIP, in, out);
}

bool clGzipASync::IsEnd() const {
    return m_pimpl->readState() == STATE_END;
}

bool clGzipASync::IsError() const {
    std::lock_guard<std::mutex> const lock(m_pimpl->stateLock);
    return m_pimpl->state == STATE_END && m_pimpl->failed;
}

// Only a finished job is reset: a job the worker may be running keeps its state, so that its end
// is never taken for the end of a later job.
void clGzipASync::Reset() {
    std::lock_guard<std::mutex> const lock(m_pimpl->stateLock);
    if (m_pimpl->state == STATE_END) {
        m_pimpl->state = STATE_IDLE;
        m_pimpl->failed = false;
    }
}
