#pragma once

class clNet;

// Takes this cabinet out of linked play: no play, single, no battle entry or battle cabinets, and
// none of the four attract synchronisation flags, published in that order. The frame loop's link
// cut and the coin error both do this.
void LeaveLinkedPlay(clNet& net);
