#pragma once

#include <QtGlobal>

// Fresh memory from the system is paid for page by page on first touch: a fault, and the page
// cleared. Where faults are dear (in a virtual machine each costs microseconds), a buffer of
// megabytes that is about to be written through is cheaper to bring in whole, in one call.
namespace FreshMemory {

// Brings in the pages of [data, data + size) ready for writing: in 2 MB pages over the whole
// ones it spans, where the system offers them, and the rest in one call. Only a hint: on a
// system without these calls the memory faults in as usual.
void prepareForWriting(char *data, qsizetype size);

} // namespace FreshMemory
