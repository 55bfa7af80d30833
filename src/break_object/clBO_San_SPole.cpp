#include "break_object/clBO_San_SPole.h"
