#pragma once

#include <atomic>

namespace keyquill::detail {

// How many pieces of work Qt GUI's drawing code handed the thread pool from the GUI thread that
// ran right there instead (raster_fills.cpp), for tests.
extern std::atomic<int> rasterWorkRunInPlace;

} // namespace keyquill::detail
