#pragma once

#include <memory>
#include <string>

// Removes both copies of a save file on the save worker; polled with Sync() like the other front.
// Without a worker or a free job slot the removal is done at once on the calling thread.
class clFileSaveSystemASyncRemove {
public:
    clFileSaveSystemASyncRemove();
    ~clFileSaveSystemASyncRemove();
    clFileSaveSystemASyncRemove(clFileSaveSystemASyncRemove const&) = delete;
    clFileSaveSystemASyncRemove& operator=(clFileSaveSystemASyncRemove const&) = delete;

    // Starts the removal of both copies of name; a removal still pending is completed first.
    void SetFile(std::string const& name);
    // True when nothing is pending any more; the call that collects a finished job returns false.
    bool Sync();
    bool IsASyncFinish() const;
    // Stops waiting: a pending removal is done now on the calling thread.
    void Finish();

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
