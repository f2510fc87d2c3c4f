#include "platform/base/HeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreeHeapMemory() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
