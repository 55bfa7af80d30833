#pragma once

// Drops every image of an image-table group, from the last id to the first, whatever its users:
// a screen's pictures go with the screen that loaded them.
void FreeImageGroup(int group);
