#include "panestore/MappedArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace brenmar {
namespace {

// From this size on a block asks for huge pages: a long reply then costs one page fault per
// 2 MiB instead of one per 4 KiB. Smaller blocks keep small pages, so an idle pane stays small.
constexpr std::size_t HugePageFrom = 4 * 1024 * 1024;

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

GrownPages GrowPages(void* block, std::size_t oldBytes, std::size_t bytes) {
    const std::size_t page = PageSize();
    bytes = (bytes + page - 1) / page * page;
    void* grown = block == nullptr ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                   : mremap(block, oldBytes, bytes, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (bytes >= HugePageFrom) {
        // Only a hint: where huge pages are off, small pages serve as before.
        madvise(grown, bytes, MADV_HUGEPAGE);
    }
    return {grown, bytes};
}

void ReleasePages(void* block, std::size_t bytes) {
    munmap(block, bytes);
}

} // namespace brenmar
