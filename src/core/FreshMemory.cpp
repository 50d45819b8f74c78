#include "core/FreshMemory.h"

#include <sys/mman.h>

namespace FreshMemory {

void prepareForWriting(char *data, qsizetype size)
{
    constexpr quintptr smallPage = 4096;
    constexpr quintptr hugePage = 2 * 1024 * 1024;
    const quintptr start = quintptr(data);
    const quintptr end = start + quintptr(size);
    const quintptr hugeBegin = (start + hugePage - 1) & ~(hugePage - 1);
    const quintptr hugeEnd = end & ~(hugePage - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    // Whole pages only: the partial ones at either end may belong to other allocations.
    const quintptr begin = (start + smallPage - 1) & ~(smallPage - 1);
    const quintptr last = end & ~(smallPage - 1);
    if (last > begin)
        madvise(reinterpret_cast<void *>(begin), last - begin, MADV_POPULATE_WRITE);
}

} // namespace FreshMemory
