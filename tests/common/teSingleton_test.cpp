/*
 * Exercises the two singleton bases through small classes that record what happens to them. With
 * teSingleton the constructor publishes the instance itself, so Create only has to construct one
 * when none exists, and destroyInstance clears it. With teSingletonRef the owners call acquire and
 * release, and the shared instance lasts from the first acquire to the last release. The instance
 * pointers and counters are static and so shared by all tests in the process, which is why each
 * test leaves no instance behind.
 */
#include "common/teSingleton.h"

#include <gtest/gtest.h>

namespace {

class clCountedManager : public teSingleton<clCountedManager> {
public:
    clCountedManager() {
        sm_instance = this;  // first step, so the rest of construction finds the instance
        seenInConstructor = getInstance();
    }
    static clCountedManager* Create() {
        // The result of new can be dropped because the constructor has already stored it in
        // sm_instance. Without the check a second call would overwrite the pointer to the first
        // object.
        if (sm_instance == nullptr) {
            new clCountedManager();
        }
        return sm_instance;
    }
    clCountedManager* seenInConstructor = nullptr;
};

class clSharedEnvironment : public teSingletonRef<clSharedEnvironment> {
public:
    // Counting constructions and destructions shows that two owners share one object, which the
    // instance pointer alone could not prove.
    clSharedEnvironment() { sm_instance = this; ++sm_constructed; }
    ~clSharedEnvironment() { ++sm_destroyed; }
    static inline int sm_constructed = 0;
    static inline int sm_destroyed = 0;
};

class clSpriteOwner {
public:
    // Ties one acquire to one release through the object's lifetime, so resetting a unique_ptr
    // below stands for an owner going away.
    clSpriteOwner() { teSingletonRef<clSharedEnvironment>::acquire(); }
    ~clSpriteOwner() { teSingletonRef<clSharedEnvironment>::release(); }
};

}  // namespace

TEST(Singleton, GetInstanceBeforeCreationIsNull) {
    EXPECT_EQ(nullptr, clCountedManager::getInstance());
}

TEST(Singleton, InstanceIsPublishedDuringConstructionAndClearedByTheOwner) {
    clCountedManager* const first = clCountedManager::Create();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, clCountedManager::getInstance());
    EXPECT_EQ(first, first->seenInConstructor);
    EXPECT_EQ(first, clCountedManager::Create()) << "a second creation keeps the first instance";
    clCountedManager::destroyInstance();
    EXPECT_EQ(nullptr, clCountedManager::getInstance());
    clCountedManager::destroyInstance();  // safe when none exists
}

TEST(SingletonRef, SharedInstanceLivesWhileAnyOwnerDoes) {
    auto first = std::make_unique<clSpriteOwner>();
    auto second = std::make_unique<clSpriteOwner>();
    EXPECT_EQ(1, clSharedEnvironment::sm_constructed);
    // The count of owners, not of instances: two owners, one construction.
    EXPECT_EQ(2, clSharedEnvironment::sm_remain);
    first.reset();
    EXPECT_NE(nullptr, clSharedEnvironment::getInstance());
    EXPECT_EQ(0, clSharedEnvironment::sm_destroyed);
    second.reset();
    EXPECT_EQ(nullptr, clSharedEnvironment::getInstance());
    EXPECT_EQ(1, clSharedEnvironment::sm_destroyed);
}
