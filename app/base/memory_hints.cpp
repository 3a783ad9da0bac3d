#include "base/memory_hints.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace keyquill {

namespace {
constexpr std::size_t largeBuffer = 512 * 1024;

// The whole 4 KiB pages inside [begin, begin + length), or an empty range.
[[maybe_unused]] std::pair<std::uintptr_t, std::size_t> wholePages(const void* begin,
                                                                   std::size_t length) {
    const std::uintptr_t page = 4096;
    // Rounds the start up and the end down: begin 5000 and length 10000 give first 8192 and last
    // 12288, one page of 4096 bytes.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + length) & ~(page - 1);
    return {first, last > first ? last - first : 0};
}
} // namespace

void populateForWriting(const void* begin, std::size_t length) {
#ifdef MADV_POPULATE_WRITE
    const auto [first, bytes] = wholePages(begin, length);
    // Measured after the rounding, so an unaligned buffer of exactly 64 KiB is skipped.
    if (bytes >= 64 * 1024)
        madvise(reinterpret_cast<void*>(first), bytes, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(length);
#endif
}

void adviseHugePages(const void* begin, std::size_t length) {
#ifdef MADV_HUGEPAGE
    if (length < largeBuffer)
        return;
    const auto [first, bytes] = wholePages(begin, length);
    if (bytes > 0)
        madvise(reinterpret_cast<void*>(first), bytes, MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(length);
#endif
}

void reserveThreadHeap(std::size_t bytes) {
#ifdef __GLIBC__
    // Pieces under the allocator's mmap threshold come from the thread's own heap.
    constexpr std::size_t piece = 96 * 1024;
    std::vector<void*> pieces;
    pieces.reserve(bytes / piece + 1);
    for (std::size_t taken = 0; taken < bytes; taken += piece)
        pieces.push_back(std::malloc(piece));
    // In order: each piece joins the free one before it, and the last joins them all to the
    // heap's end in one piece.
    for (void* p : pieces)
        std::free(p);
#else
    Q_UNUSED(bytes);
#endif
}

} // namespace keyquill
