#pragma once

#include "network/clProtocolTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the link's player transfer asks of the play state and the ghost store: where a received
// player package goes, the merge flags, the players the store holds and what it makes of a
// received PIN player's record. The game installs its store at start-up; with nothing installed
// the link answers as when neither the play state nor the ghost store exists: a received package
// finds no merge slot, no player is listed and a stacked record is written as it came.
//
// SetMergeReceiving runs on the LAN I/O threads under the link mutex; the rest on the main thread.
class clNetTargetStore {
public:
    // A received PIN player's record, judged before any file of its package is written.
    struct stReceivedRecord {
        // The store holds the same player with the same date or a newer one.
        bool m_stale = false;
        // The player declined the photo service: the photo must not land and this cabinet's copy goes.
        bool m_declines_photo = false;
        // This cabinet's name of the player's photo file.
        std::string m_photo_path;
        // The player's file stem, for the log.
        std::string m_name;
    };

    virtual ~clNetTargetStore() = default;

    // The play state exists.
    virtual bool HasPlayState() const = 0;
    // Hands a received player package (checked framing) to the play state's merge slots; false
    // when it has none free or there is no play state.
    virtual bool SetMerge(bool isPinPlayer, char const* package, int size) = 0;
    // Whether a player package is being received now.
    virtual void SetMergeReceiving(bool receiving) = 0;
    // The merge runs in the background (stacked packages are written one per frame).
    virtual bool IsBackgroundMerge() const = 0;
    // The merge-judge data of every stored player: PIN players first (course 0), then the
    // players without PIN course by course.
    virtual std::vector<stMergeJudgeData> MergeJudgeList() = 0;
    // The record file of a stacked PIN player's package.
    virtual stReceivedRecord JudgeReceivedPinRecord(std::uint8_t const* bytes, std::size_t size) const = 0;
    // Removes this cabinet's copy of a declined photo.
    virtual void ForgetDeclinedPhoto(std::string const& path) = 0;
    // Registers a written PIN player's file with the store, then drops the oldest beyond its size.
    virtual void RegisterPinPlayer(std::string const& path) = 0;

    // The store in force: the installed one, or the one of no play state and no ghost store.
    static clNetTargetStore& Current();
    // Installs store (not owned; null restores the default) and returns the previous one.
    static clNetTargetStore* Install(clNetTargetStore* store);
};
