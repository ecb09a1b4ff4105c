#pragma once
// Memory advice to the system.
#include <cstddef>

namespace platform {

// The size of a huge page: the unit adviseHugePages works in.
inline constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Asks for the whole huge pages within [p, p + bytes) to be backed by huge
// pages, so that a buffer written once from end to end costs one page fault
// per huge page rather than one per small page. Only advice: nothing changes
// where the system declines it.
void adviseHugePages(void *p, std::size_t bytes);

} // namespace platform
