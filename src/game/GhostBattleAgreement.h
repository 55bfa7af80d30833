#pragma once

#include <array>
#include <cstdint>

class clGame;
class clGhost;
class clNet;
struct stGhostExtract;

// How the cabinets of a battle agree on the same opponents: each seeds the choice with the lowest
// battle cabinet's seed and photo index, publishes its seven slots, and merges every published
// list in ascending cabinet order with each cabinet's share. The battle's rule screen drives the
// steps in this order and waits in between.
namespace nsGhostBattle {

// 7 slots of 172 bytes at offset 0 of a cabinet's ghost-extract block.
constexpr int LIST_BYTES = 7 * 172;
using tList = std::array<uint8_t, LIST_BYTES>;

// A filled slot read from a partner's list that may be taken: owner cabinet 0-3, skill 0-8, a store
// 1-5, a pool 0-7 and a car 1-8.
bool IsUsableOpponent(stGhostExtract const& slot);
// The lowest-numbered battle cabinet; -1 when the play has no battle members.
int LowestCabinet(clGame const& game);
// Publishes this cabinet's seed and default-photo index.
void PublishSeed(clNet& net, clGhost const& ghost, int seed);
// Seeds the choice with the lowest battle cabinet's seed and photo index, makes this cabinet's
// proposal and publishes it (extract-ready 1). Returns the photo index taken.
int ChooseAndPublish(clGhost& ghost, clNet& net, clGame const& game);
// The seven slots as the link carries them.
tList ListImage(clGhost const& ghost);
// Publishes the seven slots with extract-ready 1. A record goes out only on its setter's call, so a
// cabinet waiting for its partners publishes again each frame: a partner whose link was down when
// it first went out has lost it.
void PublishList(clNet& net, clGhost const& ghost);
// Every battle cabinet has published its list.
bool AllPublished(clNet const& net, clGame const& game);
// Clears the slots and takes each battle cabinet's share of its published list, skipping players
// already taken and default-ghost levels already present, each default ghost with the next photo
// from facePoint on; then counts the chosen players' uses. Returns the number of slots filled.
int Merge(clGhost& ghost, clNet const& net, clGame const& game, int facePoint);

}  // namespace nsGhostBattle
