/*
 * Puts the link state back through a fixed series of setter calls, whatever the state was before.
 */
#include "system/LeaveLinkedPlay.h"

#include "network/clNet.h"

void LeaveLinkedPlay(clNet& net) {
    net.setPlay(false);
    net.setSingle(true);
    net.setBattleEntry(false);
    net.setBattlePcbBit(0);
    net.setBattlePcbBitOld(0);
    net.setJoinAttractSync(false);
    net.setJoinAttractLoadSync(false);
    net.setJoinAttractStart(false);
    net.setJoinAttractEnd(false);
}
