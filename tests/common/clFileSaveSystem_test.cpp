/*
 * Checks how save files are written, read back and repaired through clFileSaveSystem, which keeps
 * a body in two copies under save0/ and save1/. Save and Load do a whole write or read in one
 * call, while ReadRaw and WriteRaw reach the framed bytes on disk, so damage can be planted and
 * results compared. A write collects in memory and reaches the files at close or destruction.
 * Tests that use files therefore declare SaveTrees ahead of their clFileSaveSystem objects: locals
 * go in reverse order, so a late write still finds its directories.
 */
#include "common/clFileSaveSystem.h"

#include "clFileSaveSystemTestUtil.h"
#include "common/clCSVObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace savetest;

namespace {

// Takes ints because a value such as 0x97 in a list of char would be a narrowing error where char
// is signed; the cast keeps the bit pattern.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

}  // namespace

TEST(FileSaveSystemFraming, BodyIsFramedByItsChecksumInBothCopies) {
    SaveTrees trees;
    ASSERT_TRUE(Save("rec.bin", "abc"));
    // The same two checksum bytes stand before and after the body, so a body of 3 bytes makes a
    // file of 2 + 3 + 2 = 7 bytes.
    std::string const expected = Bytes({0x38, 0x97}) + "abc" + Bytes({0x38, 0x97});
    EXPECT_EQ(expected, ReadRaw("save0/rec.bin"));
    EXPECT_EQ(expected, ReadRaw("save1/rec.bin"));
    EXPECT_FALSE(AnyTemporaryFile("rec.bin"));
}

// The checksum of an empty body is zero, so the file is the two framing checksums and nothing
// else. This is also the shortest valid file: 4 bytes.
TEST(FileSaveSystemFraming, EmptyBodyIsFourZeroBytesAndReadsBackEmpty) {
    SaveTrees trees;
    ASSERT_TRUE(Save("empty.bin", ""));
    EXPECT_EQ(std::string(4, '\0'), ReadRaw("save0/empty.bin"));
    EXPECT_EQ(std::string(4, '\0'), ReadRaw("save1/empty.bin"));
    // Starts with text so that the check below proves Load replaces the old content even when it
    // has nothing to put in its place.
    std::string body = "stale";
    ASSERT_TRUE(Load("empty.bin", body));
    EXPECT_EQ("", body);
}

TEST(FileSaveSystemFraming, UnframeRejectsEveryDamagedLayout) {
    std::string const good = clFileSaveSystem::Frame("body");
    std::string body;
    ASSERT_TRUE(clFileSaveSystem::Unframe(good, body));
    EXPECT_EQ("body", body);

    // Each damaged string is a copy of the 8-byte frame (2 + 4 + 2) with one bit flipped, so the
    // length stays right and the checksum comparison has to catch it.
    std::string badTail = good;
    badTail[badTail.size() - 1] ^= 0x01;
    std::string badHead = good;
    badHead[0] ^= 0x40;
    std::string badBody = good;
    // Index 3 is the second body byte, since the body starts at index 2. Here both checksums still
    // agree with each other, so comparing them without recomputing over the body would miss the
    // damage.
    badBody[3] ^= 0x10;
    // The last two cases are too short to hold two checksums of 2 bytes and must be refused on
    // length alone.
    for (std::string const& damaged : {badTail, badHead, badBody, good.substr(0, 3), std::string()}) {
        EXPECT_FALSE(clFileSaveSystem::Unframe(damaged, body)) << damaged.size() << " bytes";
    }
}

TEST(FileSaveSystemRead, DamagedPrimaryCopyFallsBackToTheMirror) {
    struct Case {
        char const* what;
        std::string primary;
    };
    std::string const good = clFileSaveSystem::Frame("mirror body");
    std::string tailWrong = clFileSaveSystem::Frame("primary body");
    // Hits the first byte of the closing checksum and leaves the opening one right, as a reader
    // that looks at the front alone would accept this file.
    tailWrong[tailWrong.size() - 2] ^= 0x55;
    Case const cases[] = {
        {"head right, tail wrong", tailWrong},
        {"three bytes", good.substr(0, 3)},
    };
    for (Case const& c : cases) {
        SaveTrees trees;
        WriteRaw("save0/r.bin", c.primary);
        WriteRaw("save1/r.bin", good);
        std::string body;
        // A value Load does not report in these tests, so the 1 expected below must have been set
        // by the call.
        int backup = -5;
        // Capturing starts just before Load so that the text holds the repair message and nothing
        // from the setup.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(Load("r.bin", body, &backup)) << c.what;
        EXPECT_EQ("[SAVE] save0/r.bin is damaged: save1/r.bin is used and written over it\n",
                  testing::internal::GetCapturedStdout())
            << c.what;
        EXPECT_EQ("mirror body", body) << c.what;
        EXPECT_EQ(1, backup) << c.what;
        // Reading has a side effect: the good frame is copied over the primary during Load, so a
        // later read no longer depends on the mirror.
        EXPECT_EQ(good, ReadRaw("save0/r.bin")) << "the damaged copy is written again at once: " << c.what;
    }
}

// A missing file takes the same repair path as a damaged one and differs in the wording of the
// message. Passing a null backup pointer is allowed when the caller does not need to know which
// tree was used.
TEST(FileSaveSystemRead, AMissingPrimaryCopyIsNamedAndWrittenFromTheMirror) {
    SaveTrees trees;
    std::string const good = clFileSaveSystem::Frame("mirror body");
    WriteRaw("save1/m.bin", good);
    std::string body;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Load("m.bin", body, nullptr));
    EXPECT_EQ("[SAVE] save0/m.bin is missing: save1/m.bin is used and written over it\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(good, ReadRaw("save0/m.bin"));
}

TEST(FileSaveSystemRead, AValidPrimaryCopyIsReadWithoutAWord) {
    SaveTrees trees;
    // Both copies are valid but hold different bodies, so the body that comes back tells which
    // tree was read. The difference itself is not reported: a valid primary wins.
    WriteRaw("save0/v.bin", clFileSaveSystem::Frame("primary"));
    WriteRaw("save1/v.bin", clFileSaveSystem::Frame("mirror"));
    std::string body;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Load("v.bin", body, nullptr));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("primary", body);
}

// After a failed read the object is closed with its error flag set, and -1 means that no tree has
// been chosen yet.
TEST(FileSaveSystemRead, NoValidCopyFailsAndLeavesTheBackupNumberUnset) {
    SaveTrees trees;
    clFileSaveSystem file;
    EXPECT_FALSE(file.open("missing.bin", "rb"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.isError());
    EXPECT_EQ(-1, file.getBackupNo());
}

TEST(FileSaveSystemOpen, ModeDecidesTheDirection) {
    SaveTrees trees;
    ASSERT_TRUE(Save("m.bin", "data"));

    // Letters and stream flags resolve a mixed mode in opposite ways: "rw" opens for reading,
    // while in | out opens for writing. Swapping one form for the other in a caller can change the
    // direction.
    clFileSaveSystem readByLetters("m.bin", "rw");
    EXPECT_TRUE(readByLetters.isOpen()) << "\"r\" wins over \"w\"";
    char c = 0;
    EXPECT_EQ(1u, readByLetters.read(&c, 1, 1));
    EXPECT_EQ('d', c);

    clFileSaveSystem writeByMode("n.bin", std::ios_base::in | std::ios_base::out);
    EXPECT_TRUE(writeByMode.isOpen());
    // Opening for writing tries out the trees first, which is why a backup number is known before
    // any data is written.
    EXPECT_EQ(0, writeByMode.getBackupNo()) << "the probe found the primary tree writable";
    EXPECT_FALSE(AnyTemporaryFile("n.bin")) << "the probe leaves no file behind";
    writeByMode.print("x");
    // The body goes to disk here, so close has to come before the Load below.
    writeByMode.close();
    std::string body;
    ASSERT_TRUE(Load("n.bin", body));
    EXPECT_EQ("x", body);
}

TEST(FileSaveSystemOpen, ModeWithoutDirectionChangesNothing) {
    SaveTrees trees;
    clFileSaveSystem file;
    // This failed open raises the error flag on purpose, so the test can see whether the refused
    // open below clears it.
    file.open("missing.bin", "rb");
    ASSERT_TRUE(file.isError());
    EXPECT_FALSE(file.open("m.bin", "a"));
    EXPECT_TRUE(file.isError()) << "the error flag stays as it was";
    EXPECT_FALSE(file.isOpen());
    // The second write entry point checks its mode as well: a reading mode is refused instead of
    // being taken as a write.
    EXPECT_FALSE(file.openWriteNoCheck("m.bin", "rb"));
}

// Closing twice is harmless: close returns false when nothing is open and does not reset the error
// left by an earlier open.
TEST(FileSaveSystemClose, ClosingAClosedObjectChangesNothing) {
    SaveTrees trees;
    clFileSaveSystem file;
    file.open("missing.bin", "rb");
    EXPECT_FALSE(file.close());
    EXPECT_TRUE(file.isError());
}

TEST(FileSaveSystemClose, DestroyingAWriteWritesAndDestroyingAReadDoesNot) {
    SaveTrees trees;
    {
        // The inner block ends the object's life without a close call, so the destructor has to
        // write the collected body before Load runs.
        clFileSaveSystem file("w.bin", "wb");
        file.print("written at destruction");
    }
    std::string body;
    ASSERT_TRUE(Load("w.bin", body));
    EXPECT_EQ("written at destruction", body);

    // The raw bytes are kept so that the file can be compared after a reading object has been
    // destroyed; its buffer must not be written out as if it were new data.
    std::string const before = ReadRaw("save0/w.bin");
    {
        clFileSaveSystem file("w.bin", "rb");
        ASSERT_TRUE(file.isOpen());
    }
    EXPECT_EQ(before, ReadRaw("save0/w.bin"));
}

// One object can go from writing to reading. The close between the two puts the first body on
// disk, where the second open finds it.
TEST(FileSaveSystemClose, ObjectCanBeReopenedAfterClose) {
    SaveTrees trees;
    clFileSaveSystem file("a.bin", "wb");
    file.print("first");
    file.close();
    ASSERT_TRUE(file.open("a.bin", "rb"));
    char text[16];
    ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
    EXPECT_STREQ("first", text);
    file.close();
    EXPECT_FALSE(file.isError());
    EXPECT_EQ(0, file.getBackupNo()) << "the backup number keeps its last value";
}

// openWriteNoCheck skips the trial of the trees, so no temporary file appears and the backup
// number stays -1 until close does the writing. Errors of the trees can therefore show up no
// earlier than close.
TEST(FileSaveSystemWrite, WriteNoCheckTouchesNoFileUntilClose) {
    SaveTrees trees;
    clFileSaveSystem file;
    ASSERT_TRUE(file.openWriteNoCheck("late.bin", "wb"));
    EXPECT_FALSE(AnyTemporaryFile("late.bin"));
    EXPECT_EQ(-1, file.getBackupNo());
    file.print("late");
    file.close();
    EXPECT_FALSE(file.isError());
    EXPECT_EQ(0, file.getBackupNo());
    EXPECT_EQ(clFileSaveSystem::Frame("late"), ReadRaw("save1/late.bin"));
}

TEST(FileSaveSystemWrite, FilesAreCreatedWithoutExecuteBits) {
    SaveTrees trees;
    // The mask is fixed so that the expected mode does not depend on the user's settings: 0666
    // with 022 removed gives 0644, whereas creation with 0777 would give 0755.
    mode_t const previous = ::umask(022);
    // The result is stored and asserted later because a failing ASSERT leaves the test at once,
    // which would keep the changed mask for the whole process.
    bool const saved = Save("mode.bin", "x");
    ::umask(previous);
    ASSERT_TRUE(saved);
    for (char const* path : {"save0/mode.bin", "save1/mode.bin"}) {
        struct stat info;
        ASSERT_EQ(0, ::stat(path, &info));
        // The 0777 mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(0644u, info.st_mode & 0777u) << path;
    }
}

TEST(FileSaveSystemWrite, MirrorThatCannotBeWrittenIsAFailedWrite) {
    SaveTrees trees;
    // rmdir removes empty directories only, so this has to happen before anything is saved.
    ASSERT_EQ(0, ::rmdir("save1"));
    EXPECT_FALSE(Save("m.bin", "body"));
    std::string body;
    int backup = -1;
    // A false result from Save does not mean that nothing was written: the primary already has the
    // new body, and Load takes it with backup number 0.
    ASSERT_TRUE(Load("m.bin", body, &backup)) << "the primary still holds the new body";
    EXPECT_EQ("body", body);
    EXPECT_EQ(0, backup);
}

// With save0 gone the open still succeeds, on tree 1. The body is written to the mirror, but the
// error flag is set at close because one of the two copies is absent, so callers must check
// isError after close and not just the result of open.
TEST(FileSaveSystemWrite, PrimaryTreeMissingUsesTheMirrorAndReportsFailure) {
    SaveTrees trees;
    ASSERT_EQ(0, ::rmdir("save0"));
    clFileSaveSystem file("p.bin", "wb");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(1, file.getBackupNo());
    file.print("only the mirror");
    file.close();
    EXPECT_TRUE(file.isError());
    EXPECT_EQ(clFileSaveSystem::Frame("only the mirror"), ReadRaw("save1/p.bin"));
    EXPECT_FALSE(AnyTemporaryFile("p.bin"));
}

TEST(FileSaveSystemWrite, NeitherTreeWritableFailsTheOpen) {
    SaveTrees trees;
    ASSERT_EQ(0, ::rmdir("save0"));
    ASSERT_EQ(0, ::rmdir("save1"));
    clFileSaveSystem file;
    EXPECT_FALSE(file.open("x.bin", "wb"));
    EXPECT_TRUE(file.isError());
    // The unchecked open succeeds with the same trees missing, since it does not look at them; the
    // failure is put off until close.
    ASSERT_TRUE(file.openWriteNoCheck("x.bin", "wb"));
    file.close();
    EXPECT_TRUE(file.isError()) << "the same failure surfaces at close";
}

TEST(FileSaveSystemWrite, TemporaryFilesLeftByKilledWritersAreRemovedByTheNextWrite) {
    SaveTrees trees;
    // Pid 1 is never this process: its leftovers are stale.
    WriteRaw("save0/t.bin.1-17.tmp", std::string(100, 'z'));
    WriteRaw("save1/t.bin.1-18.tmp", std::string(100, 'z'));
    // Not temporary files of a write of t.bin: left alone (the fixed name is the tree operations').
    WriteRaw("save0/t.bin.tmp", "keep");
    WriteRaw("save0/t.bin.notes.tmp", "keep");
    WriteRaw("save0/t.binary.1-2.tmp", "keep");
    ASSERT_TRUE(Save("t.bin", "new"));
    EXPECT_EQ(clFileSaveSystem::Frame("new"), ReadRaw("save0/t.bin"));
    EXPECT_EQ(clFileSaveSystem::Frame("new"), ReadRaw("save1/t.bin"));
    std::vector<std::string> left = TemporaryFiles("save0/", "t.bin");
    // Directory entries come in no fixed order, so the list is sorted before it is compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"save0/t.bin.notes.tmp", "save0/t.bin.tmp"}), left);
    EXPECT_TRUE(TemporaryFiles("save1/", "t.bin").empty());
    // Checked by itself because the listing for t.bin above does not include names that begin with
    // t.binary.
    EXPECT_TRUE(Exists("save0/t.binary.1-2.tmp"));
}

TEST(FileSaveSystemWrite, TemporaryFilesOfKilledWritersAreSweptFromADirectoryTree) {
    SaveTrees trees;
    for (char const* tree : {"save0/", "save1/"}) {
        ::mkdir((std::string(tree) + "ghost").c_str(), 0777);
        ::mkdir((std::string(tree) + "ghost/deep").c_str(), 0777);
    }
    // A temporary file carrying the id of the running process may belong to a write still in
    // progress, so the sweep must leave it alone.
    std::string const own = std::to_string(::getpid());
    WriteRaw("save0/ghost/a.bin.1-3.tmp", "dead");
    WriteRaw("save1/ghost/deep/b.gst.1-4.tmp", "dead");
    WriteRaw("save0/ghost/c.bin." + own + "-5.tmp", "a write of this process");
    WriteRaw("save0/ghost/c.bin.tmp", "keep");
    WriteRaw("save0/ghost/c.bin.notes.tmp", "keep");
    WriteRaw("save0/ghost/c.bin", "keep");
    WriteRaw("save0/outside.bin.1-6.tmp", "not under the directory");
    // The directory is named relative to the trees: one call covers save0/ghost and save1/ghost,
    // including the level below them.
    clFileSaveSystem::RemoveDeadTemporaries("ghost/");
    EXPECT_FALSE(Exists("save0/ghost/a.bin.1-3.tmp"));
    EXPECT_FALSE(Exists("save1/ghost/deep/b.gst.1-4.tmp"));
    // The elements are spelled as std::string because a braced list in a range-for needs one
    // common type, and the first element is already a std::string.
    for (std::string const& path : {"save0/ghost/c.bin." + own + "-5.tmp", std::string("save0/ghost/c.bin.tmp"),
                                   std::string("save0/ghost/c.bin.notes.tmp"), std::string("save0/ghost/c.bin"),
                                   std::string("save0/outside.bin.1-6.tmp")}) {
        EXPECT_TRUE(Exists(path)) << path;
    }
}

// File names may contain directories. The test makes the directory in both trees first, since a
// copy goes to each.
TEST(FileSaveSystemWrite, NamesInSubdirectoriesOfTheTrees) {
    SaveTrees trees;
    ::mkdir("save0/ghost", 0777);
    ::mkdir("save1/ghost", 0777);
    ASSERT_TRUE(Save("ghost/trail.bin", "trail"));
    std::string body;
    ASSERT_TRUE(Load("ghost/trail.bin", body));
    EXPECT_EQ("trail", body);
}

TEST(FileSaveSystemBuffer, ReadPastTheEndCountsOnlyCompleteItems) {
    SaveTrees trees;
    clFileSaveSystem file;
    ASSERT_TRUE(file.openWriteNoCheck("b.bin", "wb"));
    EXPECT_EQ(10u, file.write("0123456789", 1, 10));
    EXPECT_EQ(10, file.tell());
    file.close();

    ASSERT_TRUE(file.open("b.bin", "rb"));
    char items[12];
    std::memset(items, '#', sizeof(items));
    // Asks for 3 items of 4 bytes from a body of 10. Two items fit, using 8 bytes, and the 2 bytes
    // left over do not count as an item.
    EXPECT_EQ(2u, file.read(items, 4, 3));
    EXPECT_EQ("01234567", std::string(items, 8));
    EXPECT_TRUE(file.isEOF());
    EXPECT_EQ(0u, file.read(items, 1, 1));
    // Origin 2 is the end, so the position becomes 10 - 3 = 7 and the next three bytes are "789".
    // Having hit the end before must not block this.
    file.seek(-3, 2);
    EXPECT_EQ(7, file.tell()) << "the position stays usable after reading past the end";
    EXPECT_EQ(3u, file.read(items, 1, 3));
    EXPECT_EQ("789", std::string(items, 3));
}

TEST(FileSaveSystemBuffer, SeekFromEachOrigin) {
    SaveTrees trees;
    ASSERT_TRUE(Save("s.bin", "abcdefghij"));
    clFileSaveSystem file("s.bin", "rb");
    char c = 0;
    // Each one-byte read moves the position on by one, and the next relative seek starts from
    // there: 4 reads 'e' and leaves 5, then 5 + 2 = 7 reads 'h'.
    file.seek(4, 0);
    file.read(&c, 1, 1);
    EXPECT_EQ('e', c);
    file.seek(2, 1);
    file.read(&c, 1, 1);
    EXPECT_EQ('h', c);
    // The origin may also be given as the stream constant. One byte before the end of 10 is index
    // 9, the 'j', and reading it leaves 10.
    file.seek(-1, std::ios_base::end);
    file.read(&c, 1, 1);
    EXPECT_EQ('j', c);
    file.seek(0, 7);
    EXPECT_EQ(10, file.tell()) << "an unknown origin does nothing";
}

TEST(FileSaveSystemBuffer, GetsReadsLineByLine) {
    SaveTrees trees;
    ASSERT_TRUE(Save("g.bin", "first\nsecond line\nlast"));
    clFileSaveSystem file("g.bin", "rb");
    // Holds 7 characters and the closing zero. "second line" therefore comes in two pieces,
    // "second " and "line", and the newline is consumed without being stored.
    char text[8];
    ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
    EXPECT_STREQ("first", text);
    ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
    EXPECT_STREQ("second ", text) << "at most length-1 characters";
    ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
    EXPECT_STREQ("line", text);
    ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
    EXPECT_STREQ("last", text);
    EXPECT_TRUE(file.isEOF());
    // At the end of the buffer the text comes back empty, not as a null pointer: callers loop on
    // isEOF().
    std::strcpy(text, "stale");
    // The same pointer comes back and the buffer is emptied, so a caller that uses the text
    // without checking isEOF does not see the previous line again.
    EXPECT_EQ(text, file.gets(text, sizeof(text)));
    EXPECT_STREQ("", text);
    EXPECT_TRUE(file.isEOF());
}

TEST(FileSaveSystemBuffer, ALoopOnIsEofSeesTheEmptyLastLine) {
    SaveTrees trees;
    ASSERT_TRUE(Save("lines.bin", "a\nb\n"));
    clFileSaveSystem file("lines.bin", "rb");
    std::vector<std::string> lines;
    char text[16];
    // Reading "b" also consumes the final newline, but the end is not reported until a read runs
    // into it. One more round therefore yields an empty string, and callers with this loop must
    // cope with it.
    while (!file.isEOF()) {
        ASSERT_NE(nullptr, file.gets(text, sizeof(text)));
        lines.emplace_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", ""}));
}

// The stream open mode in+out opens for writing, yet tell and seek follow the read position,
// which the in bit selects; out alone uses the write position.
TEST(FileSaveSystemBuffer, TellAndSeekUseTheReadPositionWheneverTheInBitIsSet) {
    SaveTrees trees;
    clFileSaveSystem both;
    ASSERT_TRUE(both.open("both.bin", std::ios_base::in | std::ios_base::out | std::ios_base::binary));
    EXPECT_EQ(10u, both.write("0123456789", 1, 10));
    EXPECT_EQ(0, both.tell()) << "nothing read yet";
    // Moves the read position to 4 and leaves the write position at 10, which is why "AB" further
    // down is appended instead of replacing "45".
    both.seek(4, 0);
    EXPECT_EQ(4, both.tell());
    char c = 0;
    EXPECT_EQ(1u, both.read(&c, 1, 1));
    EXPECT_EQ('4', c);
    EXPECT_EQ(2u, both.write("AB", 1, 2)) << "writing goes on at the end";
    both.close();
    std::string body;
    ASSERT_TRUE(Load("both.bin", body));
    EXPECT_EQ("0123456789AB", body);

    clFileSaveSystem out;
    ASSERT_TRUE(out.open("out.bin", std::ios_base::out | std::ios_base::binary));
    EXPECT_EQ(10u, out.write("0123456789", 1, 10));
    EXPECT_EQ(10, out.tell());
    // Without the in bit the same call moves the write position, so the single "x" replaces the
    // '2' and the length stays 10.
    out.seek(2, 0);
    EXPECT_EQ(2, out.tell());
    EXPECT_EQ(1u, out.write("x", 1, 1));
    out.close();
    ASSERT_TRUE(Load("out.bin", body));
    EXPECT_EQ("01x3456789", body);
}

TEST(FileSaveSystemBuffer, PrintAppendsTextsOfAnyLength) {
    SaveTrees trees;
    // Long enough to show that formatted text is not cut at a small fixed size: the returned count
    // and the stored body both have all 2000 characters.
    std::string const longText(2000, 'q');
    clFileSaveSystem file("p.bin", "wb");
    EXPECT_EQ(6, file.print("%s=%03d", "id", 7));
    EXPECT_EQ(2000, file.print("%s", longText.c_str()));
    file.close();
    std::string body;
    ASSERT_TRUE(Load("p.bin", body));
    EXPECT_EQ("id=007" + longText, body);
}

// No trees are needed, as a closed object has no buffer to work on: counts and positions come back
// as 0 and gets gives a null pointer.
TEST(FileSaveSystemBuffer, AccessWhileClosedDoesNothing) {
    clFileSaveSystem file;
    char c = 'x';
    EXPECT_EQ(0u, file.write("a", 1, 1));
    EXPECT_EQ(0u, file.read(&c, 1, 1));
    EXPECT_EQ(nullptr, file.gets(&c, 1));
    EXPECT_EQ(0, file.print("text"));
    EXPECT_EQ(0, file.tell());
}

TEST(FileSaveSystemCSV, CellsAreSeparatedAndQuotedSoTheyReadBackAsOneCell) {
    std::vector<std::vector<std::string>> const sheet = {
        {"LINK_GROUP_ID", "12"},
        {"say \"hi\"", "a,b", "plain"},
    };
    // A cell is followed by a comma and a blank, the last one in a row included. Cells with a
    // comma or a quote are put in quotes and inner quotes are doubled; other cells stay bare.
    EXPECT_EQ("LINK_GROUP_ID, 12, \n\"say \"\"hi\"\"\", \"a,b\", plain, \n", clFileSaveSystem::FormatCSV(sheet));
}

TEST(FileSaveSystemCSV, TableWrittenToASaveFileReadsBackCellForCell) {
    SaveTrees trees;
    clCSVObject table;
    // The arguments after the text are column, then row, as the expected file text below shows.
    table.setCell("LINK_GROUP_ID", 0, 0);
    table.setCell("12", 1, 0);
    table.setCell("say \"hi\"", 0, 1);
    table.setCell("a,b", 1, 1);
    {
        // writeCSV fills the buffer, and the end of this block writes the files, so the raw
        // comparison has to stand after it.
        clFileSaveSystem file("merge_setting.csv", "wb");
        EXPECT_TRUE(file.writeCSV(table));
    }
    EXPECT_EQ(clFileSaveSystem::Frame("LINK_GROUP_ID, 12, \n\"say \"\"hi\"\"\", \"a,b\", \n"),
              ReadRaw("save0/merge_setting.csv"));

    clFileSaveSystem file("merge_setting.csv", "rb");
    clCSVObject back;
    ASSERT_TRUE(file.setupCSV(&back));
    int const row = back.getColumnNo("LINK_GROUP_ID");
    ASSERT_EQ(0, row);
    // The number stands behind the blank of the separator in the file, and the integer reading
    // copes with that.
    EXPECT_EQ(12, back.getCellInt(1, 0));
    EXPECT_EQ("say \"hi\"", back.getCell(0, 1));
    EXPECT_EQ(" a,b", back.getCell(1, 1)) << "one cell, with the blank of the separator in front";
    EXPECT_EQ(2u, back.getSheet().size());

    // CSV access follows the rule of the other calls: a closed object refuses it, and a null
    // target is refused even while the file is open.
    clFileSaveSystem closed;
    EXPECT_FALSE(closed.setupCSV(&back));
    EXPECT_FALSE(closed.writeCSV(table));
    EXPECT_FALSE(file.setupCSV(nullptr));
}
