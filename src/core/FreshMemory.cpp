#include "core/FreshMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace FreshMemory {

namespace {

constexpr quintptr smallPage = 4096;
constexpr quintptr hugePage = 2 * 1024 * 1024;

constexpr quintptr alignDown(quintptr address, quintptr page) { return address & ~(page - 1); }
constexpr quintptr alignUp(quintptr address, quintptr page) { return alignDown(address + page - 1, page); }

} // namespace

qsizetype capacityFor(qsizetype size)
{
    if (quintptr(size) < hugePage)
        return size;
    return qsizetype(alignUp(quintptr(size) + smallPage, hugePage) - smallPage);
}

void prepareForWriting(char *data, qsizetype size)
{
    const quintptr start = quintptr(data);
    const quintptr end = start + quintptr(size);
    // Whole small pages only for bringing in: the partial ones at either end may belong to other
    // allocations. Advising a 2 MB page whose first or last 4 KB the buffer shares changes no
    // byte of what else is there, and those small pages are mapped, as the buffer is in them.
    quintptr hugeBegin = alignUp(start, hugePage);
    if (alignDown(start, smallPage) == alignDown(start, hugePage))
        hugeBegin = alignDown(start, hugePage);
    quintptr hugeEnd = alignDown(end, hugePage);
    if (alignUp(end, smallPage) == alignUp(end, hugePage))
        hugeEnd = alignUp(end, hugePage);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    const quintptr begin = alignUp(start, smallPage);
    const quintptr last = alignDown(end, smallPage);
    if (last > begin)
        madvise(reinterpret_cast<void *>(begin), last - begin, MADV_POPULATE_WRITE);
    // The small page the buffer shares with what lies before it is usually in use already (an
    // allocator writes its headers there), and then the 2 MB page around it came in as small
    // pages: it is gathered into one.
    if (hugeBegin < begin && hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void *>(hugeBegin), hugePage, MADV_COLLAPSE);
}

void growHeapInHugePages(qsizetype size)
{
    if (mallopt(M_MMAP_THRESHOLD, int(size + hugePage)) != 1 || mallopt(M_TRIM_THRESHOLD, INT_MAX) != 1)
        return;
    // The heap's end is moved to the last small page before a 2 MB boundary (the allocator
    // takes a move of the end by others in its stride), so that a block taken from the end has
    // its header there and its room on whole 2 MB pages that nothing has touched yet.
    const quintptr end = quintptr(sbrk(0));
    if (sbrk(intptr_t(alignUp(end + smallPage, hugePage) - smallPage - end)) == reinterpret_cast<void *>(-1))
        return;
    char *const block = static_cast<char *>(std::malloc(size_t(size)));
    if (!block)
        return;
    const quintptr hugeBegin = alignUp(quintptr(block), hugePage);
    const quintptr hugeEnd = alignDown(quintptr(block) + quintptr(size), hugePage);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    std::free(block);
}

} // namespace FreshMemory
