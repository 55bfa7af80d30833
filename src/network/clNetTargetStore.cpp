/*
 * Holds the pointer to the target store in force as an atomic, shared by the main thread and the
 * LAN I/O threads. While it is null, Current answers with a stateless default that refuses,
 * ignores or returns empty values, so callers need no null check.
 */
#include "network/clNetTargetStore.h"

#include <atomic>

namespace {

class clNoTargetStore final : public clNetTargetStore {
public:
    bool HasPlayState() const override { return false; }
    bool SetMerge(bool, char const*, int) override { return false; }
    void SetMergeReceiving(bool) override {}
    bool IsBackgroundMerge() const override { return false; }
    std::vector<stMergeJudgeData> MergeJudgeList() override { return {}; }
    stReceivedRecord JudgeReceivedPinRecord(std::uint8_t const*, std::size_t) const override { return {}; }
    void ForgetDeclinedPhoto(std::string const&) override {}
    void RegisterPinPlayer(std::string const&) override {}
};

clNoTargetStore s_none;
// Read by the LAN I/O threads as well.
std::atomic<clNetTargetStore*> s_installed{nullptr};

}  // namespace

clNetTargetStore& clNetTargetStore::Current() {
    clNetTargetStore* const installed = s_installed.load();
    return installed != nullptr ? *installed : s_none;
}

// The exchange swaps and hands back in one step; the result is null when the default was in force.
clNetTargetStore* clNetTargetStore::Install(clNetTargetStore* store) {
    return s_installed.exchange(store);
}
