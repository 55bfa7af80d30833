/*
 * Checks the operations of clFileSaveSystem that act on whole files in the two trees: removing,
 * listing, repairing, copying and importing. The tests work in fresh save trees, set up framed
 * copies with Save or arbitrary bytes with WriteRaw, run an operation and then look at the files
 * directly. Looking at raw bytes matters because Load falls back to the other copy and would hide
 * a damaged one. The last test also installs a hook that runs while the write lock is held and
 * records the primary copy at that moment, which shows whether an operation changed anything too
 * early.
 */
#include "common/clFileSaveSystem.h"

#include "clFileSaveSystemTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace savetest;

TEST(FileSaveSystemRemove, EmptyNameRemovesNothing) {
    SaveTrees trees;
    WriteRaw("save0/x", "x");
    // An empty name counts as nothing to do and succeeds. The overload that takes a copy number
    // refuses it instead, as a later test checks.
    EXPECT_TRUE(clFileSaveSystem::remove(""));
    EXPECT_TRUE(Exists("save0/x"));
}

TEST(FileSaveSystemRemove, RemovesWhicheverCopiesExist) {
    SaveTrees trees;
    ASSERT_TRUE(Save("both.bin", "b"));
    // This file has no primary. Its removal must still succeed, so an absent copy is not a
    // failure.
    WriteRaw("save1/mirror-only.bin", clFileSaveSystem::Frame("m"));
    EXPECT_TRUE(clFileSaveSystem::remove("both.bin"));
    EXPECT_TRUE(clFileSaveSystem::remove("mirror-only.bin"));
    for (char const* path : {"save0/both.bin", "save1/both.bin", "save1/mirror-only.bin"}) {
        EXPECT_FALSE(Exists(path)) << path;
    }
}

TEST(FileSaveSystemRemove, FailedRemovalIsReportedNotThrown) {
    SaveTrees trees;
    ::mkdir("save0/busy.bin", 0777);
    WriteRaw("save0/busy.bin/inside", "x");
    // Starts as true so that the false expected below can only come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = clFileSaveSystem::remove("busy.bin"));
    EXPECT_FALSE(result);
}

TEST(FileSaveSystemRemove, OneCopyByNumberOrByTheFileItWasReadFrom) {
    SaveTrees trees;
    ASSERT_TRUE(Save("one.bin", "1"));
    // Copies are numbered 0 for the primary and 1 for the mirror, so 2 names no copy and nothing
    // is removed.
    EXPECT_FALSE(clFileSaveSystem::remove("one.bin", 2));
    EXPECT_FALSE(clFileSaveSystem::remove("", 0));
    EXPECT_TRUE(clFileSaveSystem::remove("one.bin", 1));
    EXPECT_TRUE(Exists("save0/one.bin"));
    EXPECT_FALSE(Exists("save1/one.bin"));

    // Only the primary is left by now, so the file is opened from copy 0 and removing by the file
    // object must delete that one. It is still open at that point, and it has to be, since closing
    // it loses the copy it refers to.
    clFileSaveSystem file("one.bin", "rb");
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(clFileSaveSystem::remove(file));
    EXPECT_FALSE(Exists("save0/one.bin"));
    file.close();
    EXPECT_FALSE(clFileSaveSystem::remove(file)) << "a closed file names no copy";
}

TEST(FileSaveSystemFileLists, EachFileIsListedOnceByItsPrimaryPathWhenItHasOne) {
    SaveTrees trees;
    for (char const* tree : {"save0/", "save1/"}) {
        ::mkdir((std::string(tree) + "trail").c_str(), 0777);
        ::mkdir((std::string(tree) + "trail/sub").c_str(), 0777);
    }
    // Each name tests one way to confuse files. trail/both.bin is in both trees and is listed
    // once, under save0. x.bin is the tail of ax.bin, so matching by ending alone would wrongly
    // drop it from the mirror. sub/both.bin shares only its last part with the primary's file and
    // is listed separately. skip.bin.tmp does not end in bin, so the pattern leaves it out.
    WriteRaw("save0/trail/both.bin", "");
    WriteRaw("save1/trail/both.bin", "");
    WriteRaw("save1/trail/mirror.bin", "");
    WriteRaw("save0/trail/ax.bin", "");
    WriteRaw("save1/trail/x.bin", "");
    WriteRaw("save1/trail/sub/both.bin", "");
    WriteRaw("save0/trail/skip.bin.tmp", "");

    std::vector<std::string> list = clFileSaveSystem::getFileLists("trail/", "bin$");
    // The order in which a directory lists its entries is not fixed, so the list is sorted before
    // it is compared.
    std::sort(list.begin(), list.end());
    EXPECT_EQ((std::vector<std::string>{"save0/trail/ax.bin", "save0/trail/both.bin", "save1/trail/mirror.bin",
                                        "save1/trail/sub/both.bin", "save1/trail/x.bin"}),
              list);
}

TEST(FileSaveSystemFileLists, EmptyPrimaryDirectoryListsTheMirror) {
    SaveTrees trees;
    ::mkdir("save0/d", 0777);
    ::mkdir("save1/d", 0777);
    // The directory exists in the primary tree but holds nothing, which must not end the search
    // before the mirror is listed.
    WriteRaw("save1/d/a.bin", "");
    EXPECT_EQ((std::vector<std::string>{"save1/d/a.bin"}), clFileSaveSystem::getFileLists("d/", "bin$"));
}

TEST(FileSaveSystemMarge, ShortMirrorIsReplacedByTheValidPrimary) {
    SaveTrees trees;
    ASSERT_TRUE(Save("m.bin", "good body"));
    // Three bytes are fewer than the four that framing adds, so this copy cannot even hold a
    // frame. The repair has to cope with that length and not only with a wrong content.
    WriteRaw("save1/m.bin", "abc");
    EXPECT_TRUE(clFileSaveSystem::marge("m.bin"));
    EXPECT_EQ(ReadRaw("save0/m.bin"), ReadRaw("save1/m.bin"));
}

TEST(FileSaveSystemMarge, NothingToRepairFrom) {
    SaveTrees trees;
    EXPECT_FALSE(clFileSaveSystem::marge("missing.bin"));
    // The two copies differ, so a repair that copied either one over the other would show in the
    // raw reads below.
    WriteRaw("save0/bad.bin", "broken0");
    WriteRaw("save1/bad.bin", "broken1");
    EXPECT_FALSE(clFileSaveSystem::marge("bad.bin"));
    EXPECT_EQ("broken0", ReadRaw("save0/bad.bin")) << "both broken: nothing is changed";
    EXPECT_EQ("broken1", ReadRaw("save1/bad.bin"));
    EXPECT_TRUE(clFileSaveSystem::isBreak("bad.bin"));
    EXPECT_TRUE(clFileSaveSystem::isBreak("missing.bin"));
}

TEST(FileSaveSystemCopy, PlainSourceBecomesTwoFramedCopies) {
    SaveTrees trees;
    WriteRaw("save0/plain.dat", "0123456789");
    std::string result;
    ASSERT_TRUE(clFileSaveSystem::copy(&result, "plain.dat", "framed.bin", true, true, false, true));
    EXPECT_EQ("save0/framed.bin", result);
    // The ten bytes of the source plus the four that framing adds.
    EXPECT_EQ(14u, ReadRaw("save0/framed.bin").size());
    EXPECT_EQ(ReadRaw("save0/framed.bin"), ReadRaw("save1/framed.bin"));
    EXPECT_EQ(clFileSaveSystem::Frame("0123456789"), ReadRaw("save1/framed.bin"));
    EXPECT_FALSE(Exists("save0/framed.bin.tmp"));
    EXPECT_FALSE(Exists("save1/framed.bin.tmp"));
    EXPECT_TRUE(Exists("save0/plain.dat")) << "the source stays";
}

TEST(FileSaveSystemCopy, SaveFileSourceAndDirectDestination) {
    SaveTrees trees;
    ASSERT_TRUE(Save("src.bin", "body"));
    // With the primary broken, the source can only be read as a save file through its mirror.
    // Copying the primary's raw bytes would give "broken" instead of "body".
    WriteRaw("save0/src.bin", "broken");
    std::string result;
    ASSERT_TRUE(clFileSaveSystem::copy(&result, "src.bin", "raw.bin", false, false, true, false));
    EXPECT_EQ("save0/raw.bin", result);
    EXPECT_EQ("body", ReadRaw("save0/raw.bin")) << "the body of the valid mirror copy, unframed";
}

TEST(FileSaveSystemCopy, UnreadableSourceLeavesNoDestination) {
    SaveTrees trees;
    // Both ways of writing the destination are tried, each with a plain source and with a
    // save-file source. None of the four may leave an output or a temporary file in either tree.
    for (bool throughTemp : {true, false}) {
        EXPECT_FALSE(clFileSaveSystem::copy(nullptr, "missing.dat", "out.bin", true, true, false, throughTemp));
        EXPECT_FALSE(clFileSaveSystem::copy(nullptr, "missing.bin", "out.bin", true, true, true, throughTemp));
    }
    for (char const* path : {"save0/out.bin", "save0/out.bin.tmp", "save1/out.bin", "save1/out.bin.tmp"}) {
        EXPECT_FALSE(Exists(path)) << path;
    }
}

TEST(FileSaveSystemCopy, ImportOfAPlainFile) {
    SaveTrees trees;
    // The source of an import is a path from the working directory, outside both trees, while the
    // destination is a name that is stored in each of them.
    WriteRaw("outside.dat", "imported");
    EXPECT_TRUE(clFileSaveSystem::copyFromData("outside.dat", "in.bin"));
    std::string body;
    ASSERT_TRUE(Load("in.bin", body));
    EXPECT_EQ("imported", body);
    EXPECT_EQ(ReadRaw("save0/in.bin"), ReadRaw("save1/in.bin"));
    EXPECT_FALSE(Exists("save0/in.bin.tmp"));
    EXPECT_FALSE(clFileSaveSystem::copyFromData("no-such-file", "in2.bin"));
    EXPECT_FALSE(Exists("save0/in2.bin.tmp"));
}

TEST(FileSaveSystemSavedFlag, NothingSetsIt) {
    SaveTrees trees;
    // Even a successful save leaves the flag false, and clearing it changes nothing.
    ASSERT_TRUE(Save("f.bin", "x"));
    EXPECT_FALSE(clFileSaveSystem::isSave());
    clFileSaveSystem::clearSaveFlag();
    EXPECT_FALSE(clFileSaveSystem::isSave());
}

namespace {

// What the under-lock hook saw: the names it was called with, and the primary copy of each at
// that moment (the operation has not touched it yet).
std::vector<std::string> s_lockedNames;
// Entry i belongs to the name at index i in s_lockedNames. Both live at namespace scope because
// the hook is a free function that receives nothing but the name.
std::vector<std::string> s_primaryUnderLock;

void SeeUnderLock(std::string const& name) {
    s_lockedNames.push_back(name);
    s_primaryUnderLock.push_back(ReadRaw("save0/" + name));
}

// Clears the records and installs the hook for one scope, so each case sees only its own calls.
// The hook is taken out again even when the scope is left early. Copying is forbidden because the
// destruction of a copy would remove the hook while the original still relies on it.
class ScopedUnderLockHook {
public:
    ScopedUnderLockHook() {
        s_lockedNames.clear();
        s_primaryUnderLock.clear();
        clFileSaveSystem::SetUnderWriteLockHook(&SeeUnderLock);
    }
    ~ScopedUnderLockHook() { clFileSaveSystem::SetUnderWriteLockHook(nullptr); }
    ScopedUnderLockHook(ScopedUnderLockHook const&) = delete;
    ScopedUnderLockHook& operator=(ScopedUnderLockHook const&) = delete;
};

}  // namespace

// Someone's file at the name + ".tmp" is not the operation's to overwrite or remove, and a copy
// being replaced is renamed over, never truncated and rewritten in place (a hard link to the old
// copy keeps the old bytes).
TEST(FileSaveSystemTreeWrites, RepairAndCopiesRunUnderTheWriteLockThroughTemporariesOfTheirOwn) {
    struct Case {
        char const* what;
        // The repair rewrites only the broken mirror, so tree 1 is watched for it. The two copying
        // operations replace the primary as well, and tree 0 is watched for them.
        int replacedTree;  // the tree whose copy the operation replaces, watched by a hard link
        bool (*run)();
    };
    Case const cases[] = {
        {"marge", 1, [] { return clFileSaveSystem::marge("n.bin"); }},
        {"copy", 0, [] { return clFileSaveSystem::copy(nullptr, "plain.dat", "n.bin", true, true, false, true); }},
        {"copyFromData", 0, [] { return clFileSaveSystem::copyFromData("outside.dat", "n.bin"); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SaveTrees trees;
        // The valid primary made here is the source for the repair, and the old content that the
        // two copying operations must replace.
        ASSERT_TRUE(Save("n.bin", "old body"));
        WriteRaw("save1/n.bin", "abc");  // broken mirror for the repair
        WriteRaw("save0/plain.dat", "new body");
        WriteRaw("outside.dat", "new body");
        for (char const* tree : {"save0/", "save1/"}) WriteRaw(std::string(tree) + "n.bin.tmp", "planted");
        std::string const watched = std::string(c.replacedTree == 0 ? "save0/" : "save1/") + "n.bin";
        std::string const before = ReadRaw(watched);
        ASSERT_EQ(::link(watched.c_str(), (watched + ".link").c_str()), 0);
        {
            ScopedUnderLockHook const hook;
            EXPECT_TRUE(c.run());
            // Exactly one call is expected, with the name of the destination and not of the
            // source. A second locking within one operation would add a second entry.
            EXPECT_EQ(s_lockedNames, std::vector<std::string>{"n.bin"});
            // The primary still holds the old framed body when the hook runs, so no operation may
            // change it before taking the lock.
            EXPECT_EQ(s_primaryUnderLock, std::vector<std::string>{clFileSaveSystem::Frame("old body")});
        }
        for (char const* tree : {"save0/", "save1/"}) {
            EXPECT_EQ(ReadRaw(std::string(tree) + "n.bin.tmp"), "planted") << tree;
        }
        EXPECT_EQ(ReadRaw(watched + ".link"), before) << "the old copy was replaced, not rewritten";
        // The watched copy must really have changed: from "abc" to the framed old body for marge,
        // and from the framed old body to the framed new one for the other two.
        EXPECT_NE(ReadRaw(watched), before);
        EXPECT_EQ(ReadRaw("save0/n.bin"), ReadRaw("save1/n.bin"));
        EXPECT_FALSE(clFileSaveSystem::isBreak("n.bin"));
    }
}
