#include "storage/ui/storagemodule.h"

#include "vehicle/ui/modulecontext.h"

void setUpStorage(const ModuleContext &ctx) {
    (void)ctx; // the subsystem's commands are wired here as they are built
}
