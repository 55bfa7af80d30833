// Where the store keeps a player's files, and the names it takes from outside.
#include "game/ghost/GhostData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GhostData, FileNamesFollowTheIdsStemAndTheCourseName) {
    clGhostId const pin{clGhostId::TYPE_PPL, 42, 1234567};
    clGhostId const nonPin{clGhostId::TYPE_NPL, 7, 2};
    EXPECT_EQ(pin.getFileName(), "PPL-1234567-000042");
    EXPECT_EQ(nonPin.getFileName(), "NPL-2-000007");
    EXPECT_EQ((clGhostId{clGhostId::TYPE_LST, 0, 0}).getFileName(), "LST-0-000000");
    EXPECT_EQ(clGhostId().getFileName(), "INVALID-0-000000");
    EXPECT_EQ((clGhostId{9, 1, 1}).getFileName(), "INVALID-1-000001");

    EXPECT_EQ(nsGhostData::GetPinPlayerFileName(pin), "ghost/player/pinplayer/PPL-1234567-000042.gst");
    EXPECT_EQ(nsGhostData::GetNonPinPlayerFileName(nonPin, 3), "ghost/player/nonpinplayer/NPL-2-000007_San Francisco.gst");
    EXPECT_EQ(nsGhostData::GetPhotoFileName(pin, 0), "ghost/camera/PPL-1234567-000042_Camera.bin");
    EXPECT_EQ(nsGhostData::GetPhotoFileName(nonPin, 2), "ghost/camera/NPL-2-000007_London_Camera.bin");
    EXPECT_EQ(nsGhostData::GetTrailFileName(pin, 2), "ghost/trail/PPL-1234567-000042_London.bin");
    EXPECT_EQ(nsGhostData::GetTrailFileName(nonPin, 4), "ghost/trail/NPL-2-000007_New York.bin");
    EXPECT_EQ(nsGhostData::GetTrailFileName(clGhostId{clGhostId::TYPE_LST, 0, 0}, 1), "");
}

TEST(GhostData, OnlyPlainNamesDirectlyInTheGivenDirectoryAreTheStores) {
    char const* const dir = nsGhostData::PHOTO_DIRECTORY;
    std::vector<std::string> const plain{"ghost/camera/PPL-1-000001_Camera.bin", "ghost/camera/a b.c"};
    std::vector<std::string> const refused{
        "ghost/camera/", "ghost/camera/..", "ghost/camera/.", "ghost/camera/../trail/x.bin",
        "ghost/camera/x/../../y", "ghost/camera/sub/x.bin", "ghost/camera/x\\..\\y", "/ghost/camera/x.bin",
        "ghost/trail/x.bin", "ghost/cameraX/y", std::string("ghost/camera/x\nbin"), "ghost/camera/x\x7f"};
    for (std::string const& path : plain) {
        EXPECT_TRUE(nsGhostData::IsPlainFileIn(path, dir)) << path;
    }
    for (std::string const& path : refused) {
        EXPECT_FALSE(nsGhostData::IsPlainFileIn(path, dir)) << path;
    }
}

}  // namespace
