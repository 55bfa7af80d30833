/*
 * Defines the tables of the top menu and runs it through RunMenu. A decided row leaves its id in
 * l_seq_id, and RunMenuLoop searches ENTRIES for that id to find the test to start.
 */
#include "debug/quiber/seq_debug_quiber.h"

#include "debug/quiber/testGhost.h"
#include "debug/quiber/testNet.h"
#include "debug/quiber/testSoundBgm.h"
#include "debug/quiber/testSoundBgmLoop.h"
#include "debug/quiber/testSoundBgmLoopFiber.h"
#include "debug/quiber/testSoundEngine.h"
#include "debug/quiber/testSoundEnv.h"
#include "debug/quiber/testSoundListener.h"
#include "debug/quiber/testSoundLoop.h"
#include "debug/quiber/testSoundMixerTest.h"
#include "debug/quiber/testSoundOneshot.h"
#include "debug/quiber/testSoundOther.h"

using nsQuiber::stMenu;
using nsQuiber::stMenuEntry;
using nsQuiber::stMenuRow;

// "net" is the eighth row but carries id 0.
stMenuRow const clSeqDebugQuiberThread::DebugQuiberTestList[ROWS] = {
    {1, "sound_bgm"},  {2, "sound_oneshot"}, {3, "sound_engine"},   {4, "sound_loop"},      {5, "sound_other"},
    {6, "sound_env"},  {7, "sound_listener"}, {0, "net"},           {8, "ghost"},           {9, "bgm_loop"},
    {10, "bgm_loop_fiber"}, {11, "mixer_test"}, {EXIT_ID, "exit"},
};

// The exit row has no entry because RunMenuLoop returns on EXIT_ID before it looks for a launcher.
// Entries are found by id and not by position, so their order is free, but each id must match its
// row's.
stMenuEntry const clSeqDebugQuiberThread::ENTRIES[ROWS - 1] = {
    {1, &SeqDebugQuiberSoundBgm},        {2, &SeqDebugQuiberSoundOneshot},
    {3, &SeqDebugQuiberSoundEngine},     {4, &SeqDebugQuiberSoundLoop},
    {5, &SeqDebugQuiberSoundOther},      {6, &SeqDebugQuiberSoundEnv},
    {7, &SeqDebugQuiberSoundListener},   {0, &SeqDebugQuiberNet},
    {8, &SeqDebugQuiberGhost},           {9, &SeqDebugQuiberSoundBgmLoop},
    {10, &SeqDebugQuiberSoundBgmLoopFiber}, {11, &SeqDebugQuiberSoundMixerTest},
};

// Shared by all pages of this class: a page is gone by the time its choice is acted on, so the id
// has to live outside it.
int clSeqDebugQuiberThread::l_seq_id = clSeqDebugQuiberThread::EXIT_ID;

// Pages keep a reference to this object, not a copy, so it must outlive them.
stMenu const clSeqDebugQuiberThread::MENU = {
    "Debug QUIBER", DebugQuiberTestList, ROWS, EXIT_ID, ENTRIES, ROWS - 1, &clSeqDebugQuiberThread::l_seq_id,
};

int SeqQuiberMenuSelect() {
    return nsQuiber::RunMenu<clSeqDebugQuiberThread>();
}

int SeqDebugQuiber() {
    return nsQuiber::RunMenu<clSeqDebugQuiberThread>();
}
