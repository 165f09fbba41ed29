// The allocator of the file layer and the archive code, with a failure hook for tests.
#include "platform/file.h"

#include <atomic>
#include <stdlib.h>

// Successful allocations left before the injected failure; -1 = no failure planned.
static std::atomic<int> allocationsBeforeFailure{-1};

void SetTrackedAllocFailure(int afterCount)
{
    allocationsBeforeFailure.store(afterCount < 0 ? -1 : afterCount);
}

void* TrackedAlloc(size_t size, const char* sourceName, int line)
{
    int left = allocationsBeforeFailure.load();
    while (left >= 0) {
        // One planned failure, then allocations succeed again.
        int next = left == 0 ? -1 : left - 1;
        if (allocationsBeforeFailure.compare_exchange_weak(left, next)) {
            if (left == 0) return nullptr;
            break;
        }
    }
    return malloc(size ? size : 1);
}

void TrackedFree(void* block)
{
    free(block);
}
