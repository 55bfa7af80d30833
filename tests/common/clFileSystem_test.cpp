/*
 * Checks the FileSystem functions for finding, copying, reading, renaming, removing, making
 * directories and splitting paths. The tests build small trees inside a TempDir and look at the
 * outcome with local helpers that use plain streams and stat, so a mistake in FileSystem cannot
 * hide itself. Failures are expected as false or an empty list, not as exceptions.
 */
#include "common/clFileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncates an existing file; the stream closes on return, so the content is there for the call
// under test.
void WriteFile(std::string const& path, std::string const& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Gives an empty string for a file that cannot be opened too, so tests that expect empty content
// also need Exists.
std::string ReadFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(std::string const& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Captures what std::clog receives while it lives.
class ClogCapture {
public:
    ClogCapture() : m_previous(std::clog.rdbuf(m_text.rdbuf())) {}
    ~ClogCapture() { std::clog.rdbuf(m_previous); }
    std::string text() const { return m_text.str(); }

private:
    // Declared before m_previous because members are initialised in this order and the initialiser
    // of m_previous already uses this stream's buffer. The old buffer has to be put back before
    // m_text is destroyed, or std::clog would be left with a dangling pointer.
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

}  // namespace

TEST(FileSystemFind, PatternIsSearchedInTheWholePathOfEveryFileRecursively) {
    TempDir dir;
    ASSERT_TRUE(FileSystem::Mkdir(dir.file("sub")));
    WriteFile(dir.file("a.bin"), "a");
    WriteFile(dir.file("b.bin.tmp"), "b");
    WriteFile(dir.file("sub/c.bin"), "c");

    // The pattern has to match somewhere in the path, not cover it: "bin$" accepts a.bin and
    // sub/c.bin, while b.bin.tmp fails because of the end anchor.
    std::vector<std::string> found = FileSystem::Find(dir.path(), "bin$", true);
    // The order of directory entries is not fixed, so the result is sorted before it is compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{dir.file("a.bin"), dir.file("sub/c.bin")}), found);

    std::vector<std::string> const flat = FileSystem::Find(dir.path() + "/", "bin$", false);
    EXPECT_EQ((std::vector<std::string>{dir.file("a.bin")}), flat) << "a trailing / gets no second one";
}

TEST(FileSystemFind, MissingDirectoryLogsOneErrorLineAndFindsNothing) {
    TempDir dir;
    ClogCapture log;
    EXPECT_TRUE(FileSystem::Find(dir.file("missing"), ".*", true).empty());
    std::string const text = log.text();
    // Position 0 means the line starts with this text, and the count below makes sure that it is
    // one line and not one per failed step.
    EXPECT_EQ(0u, text.find("error what ")) << text;
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
}

TEST(FileSystemFind, InvalidPatternFindsNothing) {
    TempDir dir;
    WriteFile(dir.file("a.bin"), "a");
    // The pattern has an unclosed bracket and group, so it cannot be compiled as a regular
    // expression; callers get an empty list and no exception.
    EXPECT_TRUE(FileSystem::Find(dir.path(), "([", true).empty());
}

TEST(FileSystemCopy, OverwriteDecidesWhetherAnExistingDestinationIsReplaced) {
    TempDir dir;
    WriteFile(dir.file("src"), "new content");
    WriteFile(dir.file("dst"), "old");

    // The refused copy must leave the old content whole, so the destination may not be truncated
    // before the check for an existing file.
    EXPECT_FALSE(FileSystem::Copy(dir.file("src"), dir.file("dst"), false));
    EXPECT_EQ("old", ReadFile(dir.file("dst")));

    EXPECT_TRUE(FileSystem::Copy(dir.file("src"), dir.file("dst"), true));
    EXPECT_EQ("new content", ReadFile(dir.file("dst")));
}

TEST(FileSystemCopy, EmptyFileGivesEmptyDestination) {
    TempDir dir;
    WriteFile(dir.file("empty"), "");
    EXPECT_TRUE(FileSystem::Copy(dir.file("empty"), dir.file("copy"), false));
    // Needed beside the content check, because ReadFile would return an empty string for a missing
    // file as well.
    EXPECT_TRUE(Exists(dir.file("copy")));
    EXPECT_EQ("", ReadFile(dir.file("copy")));
}

TEST(FileSystemCopy, BinaryContentIsCopiedExactly) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 70000; ++i) {
        // Multiplying by 7 runs through all 256 byte values, zero and line ends among them, before
        // repeating. The 70000 bytes also exceed 64 KiB, so a copy in blocks of that size or less
        // needs more than one.
        content.push_back(static_cast<char>(i * 7));
    }
    WriteFile(dir.file("src"), content);
    EXPECT_TRUE(FileSystem::Copy(dir.file("src"), dir.file("dst"), true));
    EXPECT_EQ(content, ReadFile(dir.file("dst")));
}

TEST(FileSystemReadFile, ReadsEveryByteAndReportsWhatCannotBeRead) {
    TempDir dir;
    // The length is given because construction from a plain literal would stop at the first zero,
    // after 4 characters. The 21 also takes in the zero that ends the literal, so the content
    // finishes with a zero byte.
    std::string const content("zero\0bytes\r\nand more", 21);
    WriteFile(dir.file("file"), content);
    ::mkdir(dir.file("directory").c_str(), 0777);
    std::string read = "stale";
    EXPECT_TRUE(FileSystem::ReadFile(dir.file("file"), read));
    EXPECT_EQ(read, content);
    EXPECT_FALSE(FileSystem::ReadFile(dir.file("missing"), read));
    // On Linux a directory can be opened for reading and the error comes with the first read, so
    // checking the open alone is not enough.
    EXPECT_FALSE(FileSystem::ReadFile(dir.file("directory"), read));
}

TEST(FileSystemCopy, FailuresAreReported) {
    TempDir dir;
    WriteFile(dir.file("src"), "x");
    EXPECT_FALSE(FileSystem::Copy(dir.file("missing"), dir.file("dst"), true));
    EXPECT_FALSE(Exists(dir.file("dst"))) << "a missing source creates nothing";
    // Copy does not make missing parent directories of the destination.
    EXPECT_FALSE(FileSystem::Copy(dir.file("src"), dir.file("no/such/dir/dst"), true));
}

// Writes to /dev/full fail for lack of space. Ten bytes fit into a stream buffer, so the error may
// not appear until the data is flushed, and Copy has to check the state after that.
TEST(FileSystemCopy, WriteErrorOfAFullDeviceIsAFailure) {
    if (!Exists("/dev/full")) {
        GTEST_SKIP() << "/dev/full is not available on this machine";
    }
    TempDir dir;
    WriteFile(dir.file("src"), "some bytes");
    EXPECT_FALSE(FileSystem::Copy(dir.file("src"), "/dev/full", true));
}

TEST(FileSystemCopy, CreatedFilesAreNotExecutable) {
    TempDir dir;
    WriteFile(dir.file("src"), "x");
    ASSERT_TRUE(FileSystem::Copy(dir.file("src"), dir.file("dst"), true));
    struct stat info;
    ASSERT_EQ(0, ::stat(dir.file("dst").c_str(), &info));
    // Tests the execute bits of owner, group and others together, which holds whatever umask is in
    // force.
    EXPECT_EQ(0, info.st_mode & 0111);
}

TEST(FileSystemRename, ReplacesAnExistingDestination) {
    TempDir dir;
    WriteFile(dir.file("from"), "new");
    WriteFile(dir.file("to"), "old");
    EXPECT_TRUE(FileSystem::Rename(dir.file("from"), dir.file("to")));
    EXPECT_EQ("new", ReadFile(dir.file("to")));
    EXPECT_FALSE(Exists(dir.file("from")));
    // The source is gone after the first rename, so repeating the call must fail.
    EXPECT_FALSE(FileSystem::Rename(dir.file("from"), dir.file("to")));
}

// The result tells whether the path is gone afterwards, not whether something was deleted, so
// cleaning up twice is no error.
TEST(FileSystemRemove, MissingPathCountsAsRemoved) {
    TempDir dir;
    EXPECT_TRUE(FileSystem::Remove(dir.file("missing")));
}

TEST(FileSystemRemove, RemovesFilesAndEmptyDirectories) {
    TempDir dir;
    WriteFile(dir.file("f"), "x");
    ASSERT_TRUE(FileSystem::Mkdir(dir.file("d")));
    EXPECT_TRUE(FileSystem::Remove(dir.file("f")));
    EXPECT_TRUE(FileSystem::Remove(dir.file("d")));
    EXPECT_FALSE(Exists(dir.file("f")));
    EXPECT_FALSE(Exists(dir.file("d")));
}

TEST(FileSystemRemove, FailureIsReportedInsteadOfThrown) {
    TempDir dir;
    ASSERT_TRUE(FileSystem::Mkdir(dir.file("d")));
    WriteFile(dir.file("d/inside"), "x");
    // Starts as true so that the false expected below must come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = FileSystem::Remove(dir.file("d")));
    EXPECT_FALSE(result) << "a directory that is not empty cannot be removed";
    EXPECT_TRUE(Exists(dir.file("d/inside")));
}

TEST(FileSystemMkdir, MakesOneLevelAndAcceptsExistingNames) {
    TempDir dir;
    WriteFile(dir.file("plain"), "x");
    // An existing name counts as success even if it is a plain file, which stays untouched. A true
    // result therefore does not prove that a directory is there.
    EXPECT_TRUE(FileSystem::Mkdir(dir.file("plain")));
    EXPECT_EQ("x", ReadFile(dir.file("plain")));

    EXPECT_TRUE(FileSystem::Mkdir(dir.file("made")));
    struct stat info;
    ASSERT_EQ(0, ::stat(dir.file("made").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    EXPECT_FALSE(FileSystem::Mkdir(dir.file("a/b"))) << "parents are not made";
}

TEST(FileSystemMkdir, ShellCharactersAreJustPartOfTheName) {
    TempDir dir;
    // If the name went through a shell, the part after the semicolon would run and create a file
    // called pwned. Both the temporary and the working directory are checked for it.
    std::string const name = dir.file("x; touch pwned $(id) 'q'");
    EXPECT_TRUE(FileSystem::Mkdir(name));
    struct stat info;
    ASSERT_EQ(0, ::stat(name.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(Exists(dir.file("pwned")));
    EXPECT_FALSE(Exists("pwned"));
}

TEST(FileSystemSplitPath, ParentAndLastComponent) {
    // The parent loses its closing slash except for the root, and is empty for a bare name. A path
    // that ends in a slash gives "." as its last component, so "save0/ghost/" splits into
    // "save0/ghost" and ".".
    struct Case {
        std::string path, parent, leaf;
    };
    Case const cases[] = {
        {"save0/ghost/trail/a.bin", "save0/ghost/trail", "a.bin"},
        {"/a.bin", "/", "a.bin"},
        {"a.bin", "", "a.bin"},
        {"save0/ghost/", "save0/ghost", "."},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(std::make_pair(c.parent, c.leaf), FileSystem::SplitPath(c.path)) << c.path;
    }
}
