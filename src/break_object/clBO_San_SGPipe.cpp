#include "break_object/clBO_San_SGPipe.h"
