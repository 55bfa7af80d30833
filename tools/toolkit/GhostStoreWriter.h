#pragma once

#include "game/ghost/clGhostManager.h"

#include <cstdint>
#include <string>
#include <vector>

// Stored players made up for the multi-cabinet runs: the files of each player written into both
// save trees as the after-race save writes them (photo, trails, then the record), and the player
// registered with the store from its record file.
namespace nsToolkit {

// Bytes that do not compress away, different for every player and file.
std::vector<uint8_t> PlayerFileContent(int serial, int file, int size);
// A framed save file of that body in both trees; false when it cannot be written.
bool WriteSaveFile(std::string const& path, std::vector<uint8_t> const& body);
// The PIN the writers give the player of a serial: digit i is (serial + i) mod 10.
tGhostPin PinOfSerial(int serial);

// A PIN player with a photo of photoBytes and the trails of courses 1-4 of about trailBytes each
// (0: no file), then its record; registered with the store. False when a file cannot be written.
bool WritePinPlayer(clGhostManager& store, stGhostPinPlayerData const& record, int photoBytes, int trailBytes);
// A non-PIN player of course 1-4 with photo and trail of bytes each; registered with the store.
bool WriteNonPinPlayer(clGhostManager& store, int course, stGhostNonPinPlayerData const& record, int bytes);

// pins PIN players (serials first .. first + pins - 1, made by cabinet creator) and nonPins
// non-PIN players on each course (the same serials, made at link position pcb), each played one
// second before the one of the next serial, ending at played. Returns the number of players stored.
int FillStore(clGhostManager& store, int first, int pins, int nonPins, int creator, int pcb, clDateTime const& played);

}  // namespace nsToolkit
