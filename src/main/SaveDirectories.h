#pragma once

#include <array>

// The 22 directories of the two mirrored save trees, parents first.
extern std::array<char const*, 22> const DIRECTORY_LIST;

// Creates every directory of the list that does not exist (one level each). A failure is printed
// with its reason and the rest of the list is still made.
void CreateSaveDirectories();
