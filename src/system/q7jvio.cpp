/*
 * Defines the shared node records, zeroed before any code runs.
 */
#include "system/q7jvio.h"

stQ7JvioNode q7jvio[Q7JVIO_NODE_COUNT] = {};
