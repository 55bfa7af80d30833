#pragma once

#include <string>
#include <vector>

// The files of the dress-up award screen that depend on the award, for the background file cache
// before the race: the award row is chosen from `progress` and the own race entry's parts exactly
// as the award screen will choose it (the play state is not changed), then come the textures of
// the awarded part from the car's display data, the part kind's three effect files and its three
// pictures. The list is emptied first. False, and nothing done, when `files` is null.
bool GetDressupPreloadFiles(std::vector<std::string>* files, int progress);
