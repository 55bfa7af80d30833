#pragma once

#include <cstddef>
#include <ios>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

class clCSVObject;

// A save file: a named file kept twice, as "save0/" + name and "save1/" + name, each copy framed as
// checksum (u16 LE), body, the same checksum (CRC-16/ARC of the body). The object holds the whole
// body in memory: opening for reading loads the first valid copy ("save0/" before "save1/");
// closing a file opened for writing stores the buffer into both trees, replacing each copy
// atomically, so that a crash at any moment leaves at least one valid copy.
//
// The four hooks let the asynchronous front move the file work onto the save worker.
class clFileSaveSystem {
public:
    static constexpr char Save0Path[] = "save0/";
    static constexpr char Save1Path[] = "save1/";
    static constexpr char TmpExt[] = ".tmp";

    clFileSaveSystem();
    clFileSaveSystem(std::string const& name, char const* modeLetters, bool finalFlag = true);
    clFileSaveSystem(std::string const& name, std::ios_base::openmode mode, bool finalFlag = true);
    virtual ~clFileSaveSystem();
    clFileSaveSystem(clFileSaveSystem const&) = delete;
    clFileSaveSystem& operator=(clFileSaveSystem const&) = delete;

    bool open(std::string const& name, char const* modeLetters, bool finalFlag = true);
    bool open(std::string const& name, std::ios_base::openmode mode, bool finalFlag = true);
    bool openWriteNoCheck(std::string const& name, char const* modeLetters, bool finalFlag = true);
    bool openWriteNoCheck(std::string const& name, std::ios_base::openmode mode, bool finalFlag = true);
    // Ends the open file (a write stores the buffer); the outcome is isError(). False when not open.
    bool close();

    // Appends count items of size bytes; returns count (0 when not open).
    std::size_t write(void const* data, std::size_t size, std::size_t count);
    // Copies whole items from the read position; returns the number of complete items copied.
    std::size_t read(void* data, std::size_t size, std::size_t count);
    // One line of at most length-1 characters; the line feed is consumed, not stored. Returns text
    // (an empty line at the end of the buffer, where isEOF() becomes true); null when not open.
    char* gets(char* text, int length);
    // printf-style append of any length; returns the number of characters appended.
    int print(char const* format, ...) __attribute__((format(printf, 2, 3)));
    // tell and seek use the read position whenever the open mode has the in bit (also in+out,
    // which opens for writing), the write position only otherwise.
    long tell();
    // whence 0 from the start, 1 from the current position, 2 from the end; others do nothing.
    void seek(long offset, int whence);
    void seek(long offset, std::ios_base::seekdir direction);
    bool isEOF() const;

    // Parses the whole buffer into csv; false when not open or csv is null, else csv's isOpen().
    bool setupCSV(clCSVObject* csv);
    // Appends the table's text (FormatCSV) to the buffer; false when not open.
    bool writeCSV(clCSVObject const& csv);
    // The text of a table as the save files keep it: every cell followed by ", ", every row by a
    // line feed; a cell holding a quote, a comma or a line break is quoted with its quotes doubled,
    // so that it reads back as one cell.
    static std::string FormatCSV(std::vector<std::vector<std::string>> const& sheet);

    bool isOpen() const { return m_open; }
    int getBackupNo() const { return m_backupNo; }
    bool isError() const { return m_error; }
    // The last open or write failed because a tree ran out of space (ENOSPC, EDQUOT), as opposed
    // to any other cause (read-only tree, I/O error): only then may freeing space help. Cleared
    // by the next open.
    bool isNoSpace() const { return m_noSpace; }
    static bool IsNoSpaceError(int error);

    // The framing of one copy, and its check: true when `file` is at least 4 bytes long and both
    // stored checksums equal the checksum of the bytes between them.
    static std::string Frame(std::string const& body);
    static bool Unframe(std::string const& file, std::string& body);
    // Reads the copy of name in tree 0 or 1; true when it is valid.
    static bool ReadCopy(int tree, std::string const& name, std::string& body);
    static std::string TreePath(int tree);
    // The tree a write of name would go to first (0 or 1), -1 when neither can take it. Only probes:
    // no copy of name is written or changed.
    static int FindWritableTree(std::string const& name);

    // Operations on both trees at once.
    static bool remove(std::string const& name);
    static bool remove(clFileSaveSystem const& file);
    static bool remove(std::string const& name, int copyNo);
    static std::vector<std::string> getFileLists(std::string const& directory, std::string const& pattern);
    static bool copy(std::string* resultPath, std::string const& source, std::string const& destination,
                     bool toBoth, bool addCheckSum, bool sourceIsSave, bool throughTemp);
    static bool copyFromData(std::string const& sourcePath, std::string const& name);
    static bool isBreak(std::string const& name);
    static bool marge(std::string const& name);
    // Deletes, in both trees under directory and below, the temporary files that writes of other
    // processes left when they were killed (name + ".<pid>-<n>.tmp"): nothing else ever removes the
    // temporary of a name that is not written again. Files of any other name stay.
    static void RemoveDeadTemporaries(std::string const& directory);
    static bool isSave();
    static void clearSaveFlag();

    // Called with the temporary file and the copy it is about to replace, once the new content is
    // on disk and before the rename, on the writing thread. Lets a test hold a write at that point;
    // null (the default) calls nothing. Returns the previous hook.
    using BeforeReplaceHook = void (*)(std::string const& temporary, std::string const& copy);
    static BeforeReplaceHook SetBeforeReplaceHook(BeforeReplaceHook hook);
    // Called with each copy a write is about to replace, before anything is written; a non-zero
    // result is taken as the system error of that copy's write (ENOSPC for a full tree, EROFS for
    // a read-only one), which lets a test make a write fail for a chosen cause. Null (the default)
    // writes normally. Returns the previous hook.
    using WriteFaultHook = int (*)(std::string const& copy);
    static WriteFaultHook SetWriteFaultHook(WriteFaultHook hook);
    // Called with the name of each copy, repair or removal of the trees (copy, copyFromData, marge,
    // remove) while it holds the write lock, before it touches a file. Null (the default) calls
    // nothing. Returns the previous hook.
    using UnderWriteLockHook = void (*)(std::string const& name);
    static UnderWriteLockHook SetUnderWriteLockHook(UnderWriteLockHook hook);
    // The steps of replacing one copy, in their order. Each leaves the copy's directory in a state
    // that a process killed right after it must survive.
    enum class emSaveStep {
        TEMPORARY_CREATED,  // an empty temporary file beside the copy
        CONTENT_WRITTEN,    // the new content written to it, not yet on disk
        CONTENT_SYNCED,     // the content on disk, the temporary file still open
        TEMPORARY_CLOSED,   // closed, not yet renamed over the copy
        RENAMED,            // the copy replaced, its directory not yet on disk
        DIRECTORY_SYNCED,   // the replacement durable
    };
    // Called with each step of each copy's replacement just after the step, on the writing thread,
    // so that a test can stop or kill a write at an exact point. Null (the default) calls nothing.
    // Returns the previous hook.
    using SaveStepHook = void (*)(emSaveStep step, std::string const& copy);
    static SaveStepHook SetSaveStepHook(SaveStepHook hook);

protected:
    virtual bool openOutput(std::string const& name, std::ios_base::openmode mode, bool check);
    virtual bool openInput(std::string const& name, std::ios_base::openmode mode);
    virtual bool finalOutput(std::stringstream& buffer, bool finalFlag);
    virtual bool finalInput(std::stringstream& buffer, bool finalFlag);

    // Takes the lock every write of a copy holds and calls the under-lock hook with name.
    static std::unique_lock<std::mutex> LockWrites(std::string const& name);
    // Replaces the copy at path by content through a temporary file of its own and a rename;
    // 0 or the system error. The caller holds the write lock.
    static int ReplaceCopy(std::string const& path, std::string const& content);

    // The write sequence, without any hook: stores the buffer's body into both trees.
    bool writeBothCopies(std::stringstream& buffer);
    // Sets the backup number to the first tree where a file can be created; leaves no file behind.
    bool probeTemporary();
    bool loadFirstValidCopy();
    // Flushes and runs finalOutput for an object still open for writing, then empties it.
    void closeWrite(bool useHook);
    void emptyBuffer();

    static std::ios_base::openmode ModeFromLetters(char const* letters);
    bool isWriteMode() const { return (m_mode & std::ios_base::out) != 0; }
    bool isReadMode() const { return (m_mode & std::ios_base::in) != 0; }

    std::stringstream m_buffer;
    std::string m_name;
    std::ios_base::openmode m_mode;
    int m_backupNo;
    bool m_open;
    bool m_final;
    bool m_error;
    bool m_noSpace;
};
