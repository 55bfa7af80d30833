#include "break_object/clBO_San_SBench.h"
