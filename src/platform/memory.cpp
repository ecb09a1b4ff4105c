#include "platform/memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void adviseHugePages(void *p, std::size_t bytes) {
    const std::uintptr_t begin =
        (std::uintptr_t(p) + HugePageBytes - 1) & ~std::uintptr_t(HugePageBytes - 1);
    const std::uintptr_t end = (std::uintptr_t(p) + bytes) & ~std::uintptr_t(HugePageBytes - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace platform
