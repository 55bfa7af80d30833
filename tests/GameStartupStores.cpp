// Every test program starts as the game does: the link's player transfer reaches the play state
// and the ghost store through the game's store, so that a test running the link in-process sees
// what a cabinet sees. A test of the link without any store takes it out for its own time.
#include "game/GameNetTargetStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class clGameStartupStores final : public ::testing::Environment {
public:
    void SetUp() override { m_target_store = std::make_unique<clGameNetTargetStore>(); }
    void TearDown() override { m_target_store.reset(); }

private:
    std::unique_ptr<clGameNetTargetStore> m_target_store;
};

::testing::Environment* const s_startupStores = ::testing::AddGlobalTestEnvironment(new clGameStartupStores);

}  // namespace
