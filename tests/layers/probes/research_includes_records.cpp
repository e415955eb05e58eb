// Built only by the layer tests: research may include records, below it, so this compiles
// with the same include roots the upward probe gets.
#include "records/GameNames.h"
#include "research/PlayClock.h"
