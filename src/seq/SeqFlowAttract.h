#pragma once

#include "data/sprite/stImageFileData.h"

// The attract loop between credits: the pages that advertise the game while nobody plays, kept in
// step with the linked cabinets, with the player-data merge and the link-activity overlay running
// behind them. Returns 0 when a player paid and pressed start (the start sound played, the attract
// images freed), 5 when the test switch ended it, or another page's id that the loop does not
// handle. The merge and overlay fibers it starts are ended on every way out.
int SeqFlowAttract();

// The pages the loop runs, replaceable so that tests can script them. Each runs a page now and
// returns its next-sequence id.
struct stAttractPages {
    int (*gameOver)();
    int (*logo)();
    int (*makerLogo)();
    int (*liveCamera)();
    int (*demo)();
    int (*title)();
    int (*waitingChallengers)();
};

namespace nsSeqFlowAttract {

// The real pages.
stAttractPages DefaultPages();
// The pages the loop runs (the real ones unless a test replaced them).
stAttractPages& Pages();

// Image groups freed when a play starts, in this order: attract movie images, attract movie
// photos, dress-up titles, title page, attract coin display, entry list, logos.
constexpr int FREED_GROUPS[] = {nsImage::SCENE_ATTRACT_MOVIE, nsImage::SCENE_ATTRACT_PHOTO, nsImage::SCENE_DRESSUP_TITLE,
                                 nsImage::SCENE_TITLE, nsImage::SCENE_ATTRACT_COIN, nsImage::SCENE_ENTRY,
                                 nsImage::SCENE_LOGO};
constexpr int FREED_FONTS[] = {45, 44};  // the 20- and 16-pixel fonts
constexpr int START_ONESHOT = 8;
constexpr int JOIN_WAITING_CHALLENGERS = 7;

// What a start leaves behind of the attract pages: their file-cache key and every image of the
// attract screens' groups and the two fonts, whatever their users.
void ReleaseAttractImages();

// The waiting-challengers value every cabinet agrees on: the one of the first cabinet found in the
// waiting state, else that of the first cabinet found, else the own one.
int AgreedWaitingChallengers();

}  // namespace nsSeqFlowAttract
