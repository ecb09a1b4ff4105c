#pragma once
// Memory advice to the system, and the check before a large allocation.
#include <cstddef>

namespace platform {

// The size of a huge page: the unit adviseHugePages works in.
inline constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Asks for the whole huge pages within [p, p + bytes) to be backed by huge
// pages, so that a buffer written once from end to end costs one page fault
// per huge page rather than one per small page. Only advice: nothing changes
// where the system declines it.
void adviseHugePages(void *p, std::size_t bytes);

// What is kept free beside a large allocation: the small allocations of the
// rest of the program (many of which cannot report a failure but crash) and
// the error box that tells of the failure.
inline constexpr std::size_t HeadroomBytes = std::size_t(64) << 20;

// Throws std::bad_alloc unless `bytes` and the headroom could be had now
// (under an address-space limit or strict overcommit a large allocation may
// succeed and leave nothing for the small ones). Nothing is kept or touched.
void ensureRoomFor(std::size_t bytes);

} // namespace platform
