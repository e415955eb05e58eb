// Built only by the layer tests: research is below reports, so this must not compile.
#include "reports/ReportText.h"
