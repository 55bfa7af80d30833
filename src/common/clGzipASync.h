#pragma once

#include "common/teSingleton.h"

#include <istream>
#include <memory>
#include <ostream>

// A worker thread that runs one Gzip or Ungzip job at a time in the background. The caller checks
// IsFree, queues a job with streams that stay alive until it ends, polls IsEnd, reads the output
// (and IsError), then calls Reset so that the worker takes the next job.
class clGzipASync : public teSingleton<clGzipASync> {
public:
    enum emState { STATE_IDLE = 0, STATE_GZIP = 1, STATE_UNGZIP = 2, STATE_END = 3 };

    clGzipASync();
    ~clGzipASync();
    clGzipASync(clGzipASync const&) = delete;
    clGzipASync& operator=(clGzipASync const&) = delete;

    bool IsFree() const;
    // Queue a job; false, with nothing queued, unless the worker is idle.
    bool GZip(std::istream& in, std::ostream& out);
    bool Ungzip(std::istream& in, std::ostream& out);
    bool IsEnd() const;
    // True when the finished job failed (damaged input, output too large); its output is untouched.
    bool IsError() const;
    void Reset();

private:
    struct stPimpl;
    bool queue(emState request, std::istream& in, std::ostream& out);

    std::unique_ptr<stPimpl> m_pimpl;
};
