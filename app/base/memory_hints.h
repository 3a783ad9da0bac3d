#pragma once

#include <cstddef>

namespace keyquill {

// Hints to the system about large buffers that are about to be filled once from start to end.
// They change how the pages are backed, never what the buffer holds; where the system cannot
// follow them they do nothing.

// Asks for huge pages over the whole small pages inside the buffer. Does nothing for buffers
// under 512 KiB.
void adviseHugePages(const void* begin, std::size_t length);

// Maps the pages of the buffer in one call instead of one fault per page as it is filled.
// Does nothing for buffers under 64 KiB.
void populateForWriting(const void* begin, std::size_t length);

// Gives the calling thread's heap room for about `bytes` of small allocations in a few large
// steps. A thread's heap otherwise grows a page or so at a time, one system call each, while
// the threads around it wait on the same address-space lock. What is reserved is handed back at
// once; only the room stays.
void reserveThreadHeap(std::size_t bytes);

} // namespace keyquill
