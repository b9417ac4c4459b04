#include "core/workerthreads.h"

// Handing freed memory back is glibc's own call. Under AddressSanitizer the
// sanitizer's allocator serves every allocation and glibc's arenas are never
// set up, so trimming them would crash.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define TINTWELL_TRIM_SYSTEM_HEAP
#endif
#else
#define TINTWELL_TRIM_SYSTEM_HEAP
#endif
#endif

#ifdef TINTWELL_TRIM_SYSTEM_HEAP
#include <malloc.h>
#endif

namespace tintwell {

QThreadPool& workerThreads()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(4);
        return threads;
    }();
    return *pool;
}

void releaseFreedMemory()
{
#ifdef TINTWELL_TRIM_SYSTEM_HEAP
    malloc_trim(0);
#endif
}

}  // namespace tintwell
