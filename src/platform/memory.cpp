#include "platform/memory.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace platform {

void adviseHugePages(void *p, std::size_t bytes) {
    const std::uintptr_t begin =
        (std::uintptr_t(p) + HugePageBytes - 1) & ~std::uintptr_t(HugePageBytes - 1);
    const std::uintptr_t end = (std::uintptr_t(p) + bytes) & ~std::uintptr_t(HugePageBytes - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void ensureRoomFor(std::size_t bytes) {
    // A private writable mapping is charged as an allocation would be, and
    // given back untouched.
    if (bytes > SIZE_MAX - HeadroomBytes)
        throw std::bad_alloc();
    const std::size_t probe = bytes + HeadroomBytes;
    void *p = ::mmap(nullptr, probe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    ::munmap(p, probe);
}

} // namespace platform
