// The size of a huge page, which the tables and the readers' large arrays align to.
#pragma once

#include <cstddef>

namespace velorium {

// x86-64's 2 MiB page (transparent huge pages); elsewhere blocks so aligned simply stay
// in ordinary pages.
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

}  // namespace velorium
