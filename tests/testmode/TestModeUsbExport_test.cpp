// The USB export of the bookkeeping page: the bookkeeping CSV line by line, and the whole export
// onto a fake stick (a tmpfs attached by the mount command inside a mount namespace of the test's
// own): what lands on the stick, the commands in their order, and the failures that must leave
// nothing on the cabinet's disk.
#include "testmode/TestModeUsbExport.h"

#include "common/clCSVObject.h"
#include "common/clCommandRunner.h"
#include "common/clFileSaveSystem.h"
#include "common/clFileSystem.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clLocale.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostRecordFile.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "support/ClearsGameAfter.h"
#include "support/FakeUsbStick.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"
#include "testmode/clSeqTestModeBookKeeping1Thread.h"
#include "testmode/clTestMode.h"

#include <SDL/SDL.h>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 7 March 2011, 14:05:00.
std::uint64_t ExportClock() {
    // 15040 whole days after the epoch give 7 March 2011, and the 50700 seconds left over are 14
    // hours and 5 minutes. A fixed clock is what makes the names and dates of the export
    // predictable.
    return 1299506700u;
}

// Serial, year, month, day, hour and minute, without leading zeros. It must agree with the serial
// set by ExportWorld and with ExportClock, or the paths built from it find nothing.
constexpr char const* STEM = "123456_2011_3_7_14_5";

// The outcome of the read is not passed on, so callers notice a missing file only through the text
// they compare.
std::string ReadText(std::string const& path) {
    std::string text;
    FileSystem::ReadFile(path, text);
    return text;
}

// Binary mode keeps the bytes as given. The stream is closed on return, so the file is complete
// when the parent process reads it after the child has ended.
void WriteText(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The newline that ends the text adds no line of its own, but an empty line before it counts. The
// bookkeeping CSV ends in two newlines, so its 52 lines include an empty last one.
std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every file below root, as paths relative to it.
std::set<std::string> FilesUnder(std::string const& root) {
    // Directories are not listed, so an empty result can still mean that empty directories exist.
    // A root that is absent also gives an empty set. The set is sorted, which makes comparisons
    // independent of the order the disk returns.
    std::set<std::string> files;
    std::error_code error;
    if (!fs::exists(root, error)) return files;
    for (auto const& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

// The store, the clock and the serial the export reads, on fresh save trees in the working directory.
class ExportWorld {
public:
    // The directories are made relative to the working directory, so a case needs the temporary
    // one of the UsbExport fixture. Serial, clock and save trees are in place before the store and
    // the ghost manager are built.
    ExportWorld() {
        setenv("GAME_CABINET_SERIAL", "123456", 1);
        m_previous = clLocale::SetSystemSecondsSource(&ExportClock);
        CreateSaveDirectories();
        m_store = std::make_unique<clTestMode>();
        m_ghosts = std::make_unique<clGhostManager>();
    }
    // Takes things down in the reverse order of their making. The instance pointers are cleared by
    // hand so that a later case cannot reach a destroyed object, and the earlier clock source goes
    // back in.
    ~ExportWorld() {
        m_ghosts.reset();
        clGhostManager::sm_instance = nullptr;
        m_store.reset();
        clTestMode::sm_instance = nullptr;
        clLocale::SetSystemSecondsSource(m_previous);
        unsetenv("GAME_CABINET_SERIAL");
    }
    clTestMode& store() { return *m_store; }
    clGhostManager& ghosts() { return *m_ghosts; }

    // 48 plays, 12 of them single, 3 stored PIN players, 9999 hours switched on.
    void CounterFixture() {
        // The counts are picked so that the shares can be checked by hand. Four hours over 48
        // plays average 5 minutes, 12 of 48 single plays are 25%, 8 of 48 are 16.6667%, and 4
        // hours in 9999 are 0.040004%. The four mode counts add up to the 48 plays, and so do the
        // two transmissions.
        clTestMode& s = store();
        s.SetU64(TM_POWER_ON_TIME, 9999ull * 3600u);
        s.SetU64(TM_TOTAL_PLAY_TIME, 4u * 3600u);
        s.m_param[TM_PLAY_COUNT] = 48;
        s.m_param[TM_CONTINUE_COUNT] = 5;
        s.m_param[TM_TOTAL_COIN] = 100;
        s.m_param[TM_TOTAL_SERVICE] = 2;
        s.m_param[TM_SINGLE_COUNT] = 12;
        s.m_param[TM_VS2_COUNT] = 24;
        s.m_param[TM_VS3_COUNT] = 8;
        s.m_param[TM_VS4_COUNT] = 4;
        s.m_param[TM_PIN_PLAY_COUNT] = 16;
        s.m_param[TM_PIN_ID_COUNT] = 7;
        s.m_param[TM_PICTURE_PIN_USE] = 4;
        s.m_param[TM_PICTURE_PIN_UNUSE] = 8;
        s.m_param[TM_CAR_VIPER] = 6;
        s.m_param[TM_CAR_EVO_X] = 24;
        s.m_param[TM_TRANS_AT] = 30;
        s.m_param[TM_TRANS_MT] = 18;
        s.m_param[TM_COURSE_NEW_YORK] = 48;
        // These three records, not a counter, are behind the 3/1000 of the PIN USE PLAYER line.
        for (int serial = 1; serial <= 3; ++serial) ghosts().addPinPlayerData(PinPlayer(serial));
    }

    // The same serial gives the same id and PIN each time. CounterFixture and Players both use
    // serials 1 to 3, so a case that calls both adds the same three players again.
    static stGhostPinPlayerData PinPlayer(int serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
        // The PIN holds digit values from 0 to 9, not the characters for them. Serial 3 starts 3,
        // 4, 5 and wraps to 0 after 9, so the players' PINs differ.
        for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>((serial + static_cast<int>(i)) % 10);
        record.m_history.m_date = clDateTime::fromUnixSeconds(ExportClock() - 100);
        return record;
    }

    // A stored photo: the lower half red, the upper half blue (rows stored from the bottom).
    static std::vector<std::uint8_t> Photo() {
        // Three bytes a pixel, red first. The two halves differ in red and blue, so both a picture
        // turned upside down and one with its colour channels swapped can be told from a correct
        // one.
        std::vector<std::uint8_t> photo(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
        for (int y = 0; y < FOTAVI_SIZE_H; ++y) {
            for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
                std::size_t const at = static_cast<std::size_t>((y * FOTAVI_SIZE_W + x) * 3);
                bool const lower = y < FOTAVI_SIZE_H / 2;
                photo[at] = lower ? 220 : 10;
                photo[at + 1] = 20;
                photo[at + 2] = lower ? 10 : 230;
            }
        }
        return photo;
    }

    // Two PIN players with photos and trails, one with a photo too short to be a picture.
    void Players() {
        for (int serial = 1; serial <= 3; ++serial) {
            stGhostPinPlayerData const record = PinPlayer(serial);
            // Serial 3 gets 64 bytes where a full photo is needed. The file is still stored and
            // copied like the others, but no picture can be made from it.
            std::vector<std::uint8_t> const photo = serial == 3 ? std::vector<std::uint8_t>(64, 7) : Photo();
            nsGhostRecordFile::Write(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), photo);
            nsGhostRecordFile::Write(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_Chicago),
                                     std::vector<std::uint8_t>(32, 3));
            // Photo, trail and record make three files a player, nine in all, which is the number
            // the export case counts.
            record.Save("");
            ghosts().addPinPlayerData(record);
        }
    }

private:
    // The clock source found at the start, kept so that the destructor can put it back.
    clLocale::tfSystemSeconds m_previous = nullptr;
    std::unique_ptr<clTestMode> m_store;
    std::unique_ptr<clGhostManager> m_ghosts;
};

// Gives each case an empty temporary directory as its working directory, so relative paths such as
// save0, stick and result.txt stay inside it. The directory is declared first because the change
// of working directory needs its path, and it is therefore destroyed last.
class UsbExport : public ::testing::Test {
protected:
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd{m_dir.path()};
};

TEST_F(UsbExport, TheCsvHoldsTheFiftyTwoLinesOfTheCountersByteForByteAndReadsBackCellByCell) {
    // Declared before the game so that its destructor runs after those of the game and the world.
    stClearsGameAfter const clearsGame;
    clGame game;
    ExportWorld world;
    world.CounterFixture();
    // Compared byte for byte, so the spelling of the headings, the unpadded times and the six
    // significant digits of the shares all count. The picture shares are 4 of the 16 PIN plays and
    // 8 of the other 32, both 25%.
    std::string const expected =
        "DATE,2011/3/7\nSUN,14:5:0\nS/N,123456\n\nBOOKEKEEPING(1/3)\nPOWER ON TIME,9999:0:0\n"
        "TOTAL PLAY TIME,4:0:0\nPLAY/ON RATIO,0.040004%\nPLAY COUNT,48\nCONTINUE COUNT,5\nAVE PLAY TIME,0:5:0\n"
        "TOTAL COIN,100\nTOTAL SERVICE,2\nMODE COUNT/RATIO\nSINGLE,12,25%\n2 VS,24,50%\n3 VS,8,16.6667%\n"
        "4 VS,4,8.33333%\n\nBOOKEKEEPING(2/3)\nPIN PLAY COUNT,16\nPIN PLAY RATIO,33.3333%\nPIN ID COUNT,7\n"
        "PIN USE PLAYER,3/1000\nPIN UNUSE PLAYER\nNY,0/200\nCH,0/200\nSF,0/200\nLD,0/200\n"
        "REGISTERED PICTURES COUNT/RATIO\nPIN USE,4,25%\nPIN UNUSE,8,25%\n\nBOOKEKEEPING(3/3)\nCAR\nVIPER,12.5%\n"
        "CORVETTE,0%\nFORD GT,0%\nMUSTANG,0%\nRX-7,0%\nEVO X,50%\n370Z,0%\nGT-R,0%\nTRANSMISSION\nAT,62.5%\n"
        "MT,37.5%\nCOURSE\nNEW YORK,100%\nSAN FRANCISCO,0%\nCHICAGO,0%\nLONDON,0%\n\n";
    // The last argument is the time as seconds of the day: 50700 is written as 14:5:0.
    ASSERT_TRUE(world.store().CsvFileType("book.csv", "save0", 14 * 3600 + 5 * 60));
    std::string const written = ReadText("save0/tmp/book.csv");
    EXPECT_EQ(expected, written);
    EXPECT_EQ(52u, Lines(written).size());

    clCSVObject const sheet("save0/tmp/book.csv");
    ASSERT_TRUE(sheet.isOpen());
    std::vector<std::string> const lines = Lines(written);
    // Splits each line at its commas and looks up the same cell through the CSV reader, which
    // takes the column before the row. An empty line has no cells, so for it only the check past
    // the end applies.
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::vector<std::string> cells;
        std::istringstream line(lines[row]);
        for (std::string cell; std::getline(line, cell, ',');) cells.push_back(cell);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            EXPECT_EQ(cells[column], sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(row)))
                << "line " << row + 1;
        }
        // One column past the last cell must read as empty, which shows that no line carries an
        // extra cell.
        EXPECT_EQ("", sheet.getCell(static_cast<unsigned>(cells.size()), static_cast<unsigned>(row)));
    }
    // Rows count from 0, so row 14 is the fifteenth line and row 50, LONDON, is the last one with
    // text.
    EXPECT_EQ("SINGLE", sheet.getCell(0, 14));
    EXPECT_EQ("12", sheet.getCell(1, 14));
    EXPECT_EQ("25%", sheet.getCell(2, 14));
    EXPECT_EQ("3/1000", sheet.getCell(1, 23));
    EXPECT_EQ("LONDON", sheet.getCell(0, 50));
    EXPECT_EQ("0%", sheet.getCell(1, 50));
    EXPECT_FALSE(world.store().CsvFileType("no/such/dir.csv", "save0", 0)) << "a file that cannot be made";
}

TEST_F(UsbExport, WithNoPlaysEveryShareIsTheCountTimesAHundredAndTheTimesAreZero) {
    stClearsGameAfter const clearsGame;
    clGame game;
    ExportWorld world;
    // Counts without plays, so each share would divide by zero. The expected text shows the count
    // taken against one play instead: 3 becomes 300% and 2 becomes 200%.
    world.store().m_param[TM_SINGLE_COUNT] = 3;
    world.store().m_param[TM_CAR_RX7] = 2;
    std::vector<std::string> const lines = Lines(world.store().CsvText(0));
    ASSERT_EQ(52u, lines.size());
    EXPECT_EQ("SUN,0:0:0", lines[1]);
    // Here the time switched on is zero as well, and the ratio has to come out as a plain 0%.
    EXPECT_EQ("PLAY/ON RATIO,0%", lines[7]);
    EXPECT_EQ("AVE PLAY TIME,0:0:0", lines[10]);
    EXPECT_EQ("SINGLE,3,300%", lines[14]);
    EXPECT_EQ("RX-7,200%", lines[39]);
    EXPECT_EQ("PIN UNUSE,0,0%", lines[31]);
}

// Nothing here touches the disk, so the case does without the temporary directory of the fixture.
TEST(UsbExportPieces, TheStemTheBitmapAndTheStandAloneCommands) {
    // The 59 seconds are dropped and not rounded: 50759 seconds still give 14_5. The next line
    // takes the last second of a day, 86399, to 23_59, and a negative serial keeps its sign.
    EXPECT_EQ(STEM, nsTestMode::UsbExportStem(123456, 2011, 3, 7, 14 * 3600 + 5 * 60 + 59));
    EXPECT_EQ("-5_2099_12_31_23_59", nsTestMode::UsbExportStem(-5, 2099, 12, 31, 86399));
    std::string const bitmap = nsTestMode::FotaviBitmap(ExportWorld::Photo());
    // A photo is 120 by 160 pixels of three bytes, 57600 in all, and the headers in front of it
    // take 26 bytes: 14 for the file and 12 for the picture.
    ASSERT_EQ(static_cast<std::size_t>(FOTAVI_BUFFER_SIZE + 26), bitmap.size());
    EXPECT_EQ("BM", bitmap.substr(0, 2));
    EXPECT_EQ(std::string("\x1a\xe1\x00\x00", 4), bitmap.substr(2, 4)) << "57626 bytes";
    // The explicit length keeps the zero bytes, at which a plain literal would end. The fields are
    // low byte first: the pixels start at 26, and the size is 120 by 160 at 24 bits a pixel.
    EXPECT_EQ(std::string("\x1a\x00\x00\x00\x0c\x00\x00\x00\x78\x00\xa0\x00\x01\x00\x18\x00", 16), bitmap.substr(10, 16));
    // The photo's first pixel is stored as 220, 20, 10 and comes out as 10, 20, 220, since a
    // bitmap puts blue first. It stays first because both formats begin with the bottom row.
    EXPECT_EQ(std::string("\x0a\x14\xdc", 3), bitmap.substr(26, 3)) << "the first stored pixel, blue first";
    EXPECT_TRUE(nsTestMode::FotaviBitmap(std::vector<std::uint8_t>(100)).empty()) << "a short photo makes no picture";

    RecordingCommandRunner* recorder = nullptr;
    {
        auto owned = std::make_unique<RecordingCommandRunner>();
        // The runner is handed over on the next line, so this plain pointer is the only way left
        // to its record. It must not be used once the previous runner is back in place.
        recorder = owned.get();
        auto previous = clCommandRunner::Install(std::move(owned));
        nsTestMode::UsbMount("save1");
        nsTestMode::UsbOutFile("ignored", "save1");
        // Compared as whole strings, including the newline at the end of each. The first argument
        // of UsbOutFile appears in none of them.
        EXPECT_EQ((std::vector<std::string>{"sudo umount /media/usbdisk\n", "sudo mount -t vfat /dev/sdb1 ./save1/usb_csv\n",
                                             "sudo umount ./save1/usb_csv/\n"}),
                  recorder->commands());
        clCommandRunner::Install(std::move(previous));
    }
}

// One export in a child with its own mount namespace; what it saw goes into files the test reads.
struct stExportRun {
    // The starting values match no finished run: the result is 0 where an export gives 1 or 2, and
    // the stick counts as attached. A child that reports nothing therefore cannot pass for a
    // success.
    int code = -1;
    int result = 0;
    bool attachedAfter = true;
    std::vector<std::string> commands;
    std::vector<std::string> stickAfter;  // the files of a stick still attached at the end
};

// The stick's size, the operator's files it holds, and whether the bookkeeping page runs the
// export (with its clean-up) instead of the store alone.
struct stStick {
    // The size given to the fake stick. The default has room for the whole fixture, and the case
    // about a full stick sets a smaller one.
    std::string size = "8m";
    // Name and content of each file put on the stick before the export starts.
    std::vector<std::pair<std::string, std::string>> seed;
    bool throughPage = false;
};

// Each part has to end with the separator, as the writer below makes it, and text after the last
// one is dropped. A newline could not separate the commands, because some of them end in one
// themselves.
std::vector<std::string> Split(std::string const& text) {
    std::vector<std::string> parts;
    for (std::size_t start = 0, end; (end = text.find('\x1f', start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    return parts;
}

// Runs one export in the child and brings the outcome back through three text files, since
// variables set in the child do not reach the test. Each run overwrites the files of the one
// before, so a case may call it repeatedly. Without a fill function the store and the ghosts stay
// empty.
stExportRun ExportOnStick(FakeUsbStickRunner::emMount mode, std::function<void(ExportWorld&)> const& fill,
                          stStick const& setup = {}) {
    stExportRun run;
    run.code = RunInOwnMountNamespace([&] {
        stClearsGameAfter const clearsGame;
        clGame game;
        ExportWorld world;
        if (fill) fill(world);
        auto runner = std::make_unique<FakeUsbStickRunner>(mode, "stick", setup.size);
        for (auto const& [name, content] : setup.seed) runner->Seed(name, content);
        // Taken before the runner is handed over, because the commands are read from it after the
        // export.
        FakeUsbStickRunner* const stick = runner.get();
        auto previous = clCommandRunner::Install(std::move(runner));
        // The page's way adds its clean-up of the mount point after the export, which the store
        // alone does not do. The cases that expect the clean-up command set throughPage.
        int const result = setup.throughPage ? clSeqTestModeBookKeeping1Thread::ExportToStick(world.store())
                                             : world.store().OutCsvFile();
        std::string commands;
        for (std::string const& command : stick->commands()) commands += command + "\x1f";
        WriteText("commands.txt", commands);
        bool const attached = nsTestMode::IsStickMounted("save0");
        WriteText("result.txt", std::to_string(result) + " " + (attached ? "1" : "0"));
        std::string files;
        // Only a stick still attached is listed here. Once it is detached, the same path shows the
        // cabinet's own directory, which the cases examine from outside.
        if (attached) {
            for (std::string const& file : FilesUnder("save0/usb_csv")) files += file + "\x1f";
        }
        WriteText("stick-after.txt", files);
        clCommandRunner::Install(std::move(previous));
        return 0;
    });
    // With no text to read, the values stay at 0 and attached, so a child that stopped early shows
    // up as neither a success nor a detached stick.
    std::istringstream result(ReadText("result.txt"));
    int attached = 1;
    result >> run.result >> attached;
    run.attachedAfter = attached != 0;
    run.commands = Split(ReadText("commands.txt"));
    run.stickAfter = Split(ReadText("stick-after.txt"));
    return run;
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the case run on.
#define SKIP_WITHOUT_NAMESPACE(run)                                                                    \
    if ((run).code == NOT_POSSIBLE) {                                                                   \
        std::printf("NOT TESTED: no mount namespace with a tmpfs can be made here (needs root)\n");    \
        GTEST_SKIP();                                                                                   \
    }

// The export tries the save0 tree first and goes on to save1 when the first attempt fails before
// its final unmount, so the commands of a case show how far it came.
std::string const MOUNT0 = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 save0/usb_csv/";
std::string const MOUNT1 = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 save1/usb_csv/";

TEST_F(UsbExport, OnAStickTheExportWritesTheCsvTheSpreadsheetThePlayerFilesAndUprightPictures) {
    stExportRun const run = ExportOnStick(FakeUsbStickRunner::ATTACH, [](ExportWorld& world) {
        world.CounterFixture();
        world.Players();
    });
    SKIP_WITHOUT_NAMESPACE(run);
    ASSERT_EQ(0, run.code);
    // 1 stands for success and 2 for failure, for the store and the page alike.
    EXPECT_EQ(1, run.result);
    EXPECT_FALSE(run.attachedAfter) << "the stick is detached afterwards";
    // A single mount and unmount: once the first tree has worked, the second is not tried.
    EXPECT_EQ((std::vector<std::string>{MOUNT0, "sudo umount ./save0/usb_csv/\n"}), run.commands);

    std::string const top = std::string("stick/") + STEM + "/";
    std::string const csv = ReadText(top + STEM + "_bookkeeping.csv");
    EXPECT_EQ(52u, Lines(csv).size());
    EXPECT_EQ(csv, ReadText(std::string("save0/tmp/") + STEM + "/" + STEM + "_bookkeeping.csv"))
        << "the local copy stays";
    boost::property_tree::ptree xml;
    // The parser throws on malformed text, so reading without an exception is the check.
    EXPECT_NO_THROW(boost::property_tree::read_xml(top + STEM + "_ghost.xml", xml)) << "well-formed";
    std::string const sheets = ReadText(top + STEM + "_ghost.xml");
    for (char const* sheet : {"Use PIN", "Not Use PIN-", "Last Play", "Output Status"}) {
        EXPECT_NE(std::string::npos, sheets.find(sheet)) << sheet;
    }
    std::set<std::string> stored;
    // Collects the ghost files as the cabinet holds them, to compare them with the stick by
    // relative path. The check on nine below keeps two empty sets from passing as equal.
    for (std::string const& path : FilesUnder("save0/ghost")) {
        if (path.size() > 4 && (path.substr(path.size() - 4) == ".gst" || path.substr(path.size() - 4) == ".bin")) {
            stored.insert("ghost/" + path);
        }
    }
    std::set<std::string> copied = FilesUnder(top + "ghost");
    std::set<std::string> copiedGhost;
    for (std::string const& path : copied) copiedGhost.insert("ghost/" + path);
    EXPECT_EQ(stored, copiedGhost);
    EXPECT_EQ(9u, stored.size()) << "three records, three photos, three trails";

    std::set<std::string> const pictures = FilesUnder(top + "camera_bmp");
    EXPECT_EQ(2u, pictures.size()) << "the short photo makes no picture";
    for (std::string const& name : pictures) {
        SDL_Surface* const image = SDL_LoadBMP((top + "camera_bmp/" + name).c_str());
        // Ends the case before the surface is used if SDL cannot read the file.
        ASSERT_NE(nullptr, image) << name;
        EXPECT_EQ(120, image->w);
        EXPECT_EQ(160, image->h);
        SDL_LockSurface(image);
        // Rows are found through the pitch, which may be larger than the width in bytes. The copy
        // takes only the bytes of one pixel, because reading a whole 32-bit value from a
        // three-byte pixel would take in its neighbour.
        auto const pixel = [image](int x, int y) {
            auto const* const row = static_cast<std::uint8_t const*>(image->pixels) + y * image->pitch;
            std::uint32_t value = 0;
            std::memcpy(&value, row + x * image->format->BytesPerPixel, image->format->BytesPerPixel);
            std::uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(value, image->format, &r, &g, &b);
            return std::vector<int>{r, g, b};
        };
        // SDL counts rows from the top, while the photo is stored from the bottom. Row 5 therefore
        // belongs to the upper, blue half and row 150 to the lower, red one.
        EXPECT_EQ((std::vector<int>{10, 20, 230}), pixel(5, 5)) << "blue at the top";
        EXPECT_EQ((std::vector<int>{220, 20, 10}), pixel(5, 150)) << "red at the bottom";
        SDL_UnlockSurface(image);
        SDL_FreeSurface(image);
    }
    // The stick was attached only inside the child's namespace, so from here the path shows the
    // directory beneath it. Files found there would have been written past the stick.
    EXPECT_TRUE(FilesUnder("save0/usb_csv").empty()) << "nothing on the cabinet's own disk";
}

TEST_F(UsbExport, AnEmptyStoreExportsWithAnEmptyPictureDirectory) {
    stExportRun const run = ExportOnStick(FakeUsbStickRunner::ATTACH, nullptr);
    SKIP_WITHOUT_NAMESPACE(run);
    EXPECT_EQ(1, run.result);
    std::string const top = std::string("stick/") + STEM + "/";
    // The directory is checked apart from its content, since a listing of files alone would be
    // just as empty if it were absent.
    EXPECT_TRUE(fs::is_directory(top + "camera_bmp"));
    EXPECT_TRUE(FilesUnder(top + "camera_bmp").empty());
    EXPECT_TRUE(fs::exists(top + STEM + "_ghost.xml"));
}

TEST_F(UsbExport, AFailedMountAPlainMountPointOrAStuckStickFailAndLeaveNothingOnTheDisk) {
    struct stCase {
        char const* name;
        FakeUsbStickRunner::emMount mode;
        std::vector<std::string> commands;
    };
    // The commands tell the failures apart. A refused mount needs no unmount and goes straight on
    // to save1, a plain directory is unmounted before the next try, and a stick that stays
    // attached ends the export without trying save1.
    std::vector<stCase> const cases = {
        {"mount status 1", FakeUsbStickRunner::REFUSE, {MOUNT0, MOUNT1}},
        {"mount status -1", FakeUsbStickRunner::NO_SHELL, {MOUNT0, MOUNT1}},
        {"a plain directory at the mount point", FakeUsbStickRunner::PLAIN,
         {MOUNT0, "sudo umount save0/usb_csv/", MOUNT1, "sudo umount save1/usb_csv/"}},
        {"the unmount leaves the CSV visible", FakeUsbStickRunner::STUCK, {MOUNT0, "sudo umount ./save0/usb_csv/\n"}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that the checks on the disk speak for this case
        // alone. ExportWorld makes the directories again.
        fs::remove_all("save0");
        fs::remove_all("save1");
        stExportRun const run = ExportOnStick(c.mode, [](ExportWorld& world) { world.Players(); });
        SKIP_WITHOUT_NAMESPACE(run);
        EXPECT_EQ(2, run.result);
        EXPECT_EQ(c.commands, run.commands);
        // The stuck stick is left out because its failure comes at the unmount, after the export
        // has written its files.
        if (c.mode != FakeUsbStickRunner::STUCK) {
            for (char const* tree : {"save0", "save1"}) {
                EXPECT_TRUE(FilesUnder(std::string(tree) + "/usb_csv").empty()) << tree;
                // The working copy under tmp has to be gone too, unlike after a successful export,
                // where it stays.
                EXPECT_FALSE(fs::exists(std::string(tree) + "/tmp/" + STEM)) << tree;
            }
        }
    }
}

// The page's clean-up removes the CSV files at the top of the cabinet's mount point; run on a stick
// whose unmount failed it would delete the operator's own files.
TEST_F(UsbExport, AnExportWhoseUnmountFailsRemovesNoFileFromTheStick) {
    stStick setup;
    // A CSV at the top of the stick is just what the clean-up would match if it ran while the
    // stick is attached.
    setup.seed = {{"takings.csv", "the operator's own sheet"}};
    setup.throughPage = true;
    stExportRun const run = ExportOnStick(FakeUsbStickRunner::STUCK, nullptr, setup);
    SKIP_WITHOUT_NAMESPACE(run);
    EXPECT_EQ(2, run.result);
    EXPECT_TRUE(run.attachedAfter);
    EXPECT_NE(run.stickAfter.end(), std::find(run.stickAfter.begin(), run.stickAfter.end(), "takings.csv"));
    // The unmount is the last command, which shows that the page held its clean-up back.
    EXPECT_EQ((std::vector<std::string>{MOUNT0, "sudo umount ./save0/usb_csv/\n"}), run.commands)
        << "no clean-up on a stick still attached";

    // The counterpart with the same file: when the unmount works, the clean-up does run, and it
    // reaches the empty mount point and not the stick.
    stExportRun const detached = ExportOnStick(FakeUsbStickRunner::ATTACH, nullptr, setup);
    EXPECT_EQ(1, detached.result);
    EXPECT_EQ(clSeqTestModeBookKeeping1Thread::CLEAN_STICK_COMMAND, detached.commands.back())
        << "a detached stick: the mount point is cleaned";
    EXPECT_TRUE(fs::exists("stick/takings.csv"));
}

// A stick too small for the export: the write that does not fit fails the export, both trees'
// attempts are detached, and nothing lands on the cabinet's disk in the stick's place.
TEST_F(UsbExport, AStickThatFillsDuringTheExportFailsIsDetachedAndLeavesNothingOnTheDisk) {
    stStick setup;
    // 160k is 163840 bytes. The two full photos and their two bitmaps alone need 230452, so the
    // export cannot fit, in whatever order it writes.
    setup.size = "160k";
    setup.throughPage = true;
    stExportRun const run = ExportOnStick(FakeUsbStickRunner::ATTACH, [](ExportWorld& world) { world.Players(); }, setup);
    SKIP_WITHOUT_NAMESPACE(run);
    EXPECT_EQ(2, run.result);
    EXPECT_STREQ("It Failed.", clSeqTestModeBookKeeping1Thread::ResultText(run.result));
    EXPECT_FALSE(run.attachedAfter);
    // Each failed attempt is unmounted before the next one starts. With both detached, the page's
    // clean-up may run, and it comes last.
    EXPECT_EQ((std::vector<std::string>{MOUNT0, "sudo umount save0/usb_csv/", MOUNT1, "sudo umount save1/usb_csv/",
                                        clSeqTestModeBookKeeping1Thread::CLEAN_STICK_COMMAND}),
              run.commands);
    for (char const* tree : {"save0", "save1"}) {
        EXPECT_TRUE(FilesUnder(std::string(tree) + "/usb_csv").empty()) << tree;
    }
}

}  // namespace
