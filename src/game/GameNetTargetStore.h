#pragma once

#include "network/clNetTargetStore.h"

// The link's player transfer served by the play state (clGame) and the ghost store
// (clGhostManager), each asked for at every call: either may come and go while this is installed.
// It is installed while it exists (the previous store is put back after); the program makes one
// at start-up, before the link starts.
class clGameNetTargetStore final : public clNetTargetStore {
public:
    clGameNetTargetStore() : m_previous(clNetTargetStore::Install(this)) {}
    ~clGameNetTargetStore() override;
    clGameNetTargetStore(clGameNetTargetStore const&) = delete;
    clGameNetTargetStore& operator=(clGameNetTargetStore const&) = delete;

    bool HasPlayState() const override;
    bool SetMerge(bool isPinPlayer, char const* package, int size) override;
    void SetMergeReceiving(bool receiving) override;
    bool IsBackgroundMerge() const override;
    std::vector<stMergeJudgeData> MergeJudgeList() override;
    stReceivedRecord JudgeReceivedPinRecord(std::uint8_t const* bytes, std::size_t size) const override;
    void ForgetDeclinedPhoto(std::string const& path) override;
    void RegisterPinPlayer(std::string const& path) override;

private:
    clNetTargetStore* m_previous;
};
