/* Every function the client loads, for those the recorded driver manager
   does not play: weak, so that the ones it plays take their place. */
#define ZELM_ODBC_FUNCTION(name) __attribute__((weak)) short name(void) { return -1; }
#include "data/odbc/OdbcFunctions.inc"
