#pragma once

#include <cstdint>

namespace sw {

// App time and durations in whole milliseconds.
using Ms = std::int64_t;

} // namespace sw
