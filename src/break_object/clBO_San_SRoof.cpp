#include "break_object/clBO_San_SRoof.h"
