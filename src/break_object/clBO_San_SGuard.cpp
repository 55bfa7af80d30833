#include "break_object/clBO_San_SGuard.h"
