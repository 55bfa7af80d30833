#pragma once

#include <GL/glew.h>

// The texture-table operations of the car display. Textures are found by the file-name part of
// their path; slot 0 is a slot like any other, -1 means none.
namespace nsCarTexture {

// The slot of path's texture with one user more, loading it (from the file cache when it holds
// the file) with GL_REPEAT wrapping when it is new; -1 for no path, a full table or a file that
// cannot be loaded.
int Acquire(char const* path);
// The GL name of a live slot, else 0, so that a failed acquire binds no texture.
GLuint GetName(int slot);
// One user less for a live slot; -1 and free slots are ignored.
void Release(int slot);

}  // namespace nsCarTexture
