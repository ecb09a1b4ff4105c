#include "reports/ui/reportsmodule.h"

#include "vehicle/ui/modulecontext.h"

void setUpReports(const ModuleContext &ctx) {
    (void)ctx; // the subsystem's commands are wired here as they are built
}
