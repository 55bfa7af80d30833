#pragma once

#include <cstdio>

namespace vx {

// fwrite and fread that keep a running byte sum (each byte unsigned, the 32-bit sum wrapping).
// Both return what fwrite and fread return. A short read adds only the bytes actually read.
unsigned Sum_fwrite(void const* buffer, unsigned size, unsigned count, FILE* file, unsigned* sum);
unsigned Sum_fread(void* buffer, unsigned size, unsigned count, FILE* file, unsigned* sum);

}  // namespace vx
