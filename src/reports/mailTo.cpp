#include "reports/mailTo.h"

// mailTo has no behaviour; this file keeps the one-file-per-component layout.
