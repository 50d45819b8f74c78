#pragma once

#include <QtGlobal>

// Fresh memory from the system is paid for page by page on first touch: a fault, and the page
// cleared. Where faults are dear (in a virtual machine each costs microseconds, and a first
// write to a small page costs more again), a buffer of megabytes that is about to be written
// through is far cheaper in 2 MB pages, brought in whole in one call.
namespace FreshMemory {

// A capacity of at least size bytes for such a buffer. From 2 MB up it is a whole number of
// 2 MB pages less 4 KB, the room an allocator's headers need: the allocation is then a whole
// number of 2 MB pages, which the system maps at a 2 MB boundary, so 2 MB pages cover the
// buffer from end to end instead of leaving its ragged ends in small pages.
qsizetype capacityFor(qsizetype size);

// Brings in the pages of [data, data + size) ready for writing: in 2 MB pages where the system
// offers them, over the whole ones the buffer spans, and over the 2 MB pages at its ends too
// when the buffer fills them but for their first and last 4 KB; the rest in one call. Only a
// hint: on a system without these calls the memory faults in as usual.
void prepareForWriting(char *data, qsizetype size);

// For a short-lived process that builds megabytes of small objects: lets the heap grow by up to
// size bytes in 2 MB pages, each brought in on its first touch, and keeps what is freed instead
// of giving it back. Blocks under size come from the heap rather than mappings of their own.
// Call it once, early, from the main thread.
void growHeapInHugePages(qsizetype size);

} // namespace FreshMemory
