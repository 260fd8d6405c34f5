#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"
#include "support/ownprocess.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizerAllocator = true;
#else
constexpr bool SanitizerAllocator = false;
#endif

constexpr std::size_t MiB = std::size_t{1} << 20;

std::size_t residentBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0, resident = 0;
    const bool read = statm && std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
    if(statm)
        std::fclose(statm);
    return read ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The resident bytes gained by writing `count` blocks of `bytes` and freeing all but the last.
std::size_t residentAfterFreeingAllButOne(std::size_t count, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<char*> blocks(count);
    const std::size_t before = residentBytes();
    for(char*& block : blocks) {
        block = static_cast<char*>(std::malloc(bytes));
        if(!block)
            std::abort();
        volatile char* const written = block; // every page of it, none optimised away
        for(std::size_t at = 0; at < bytes; at += page)
            written[at] = 1;
    }
    for(std::size_t i = 0; i + 1 < count; ++i)
        std::free(blocks[i]);
    const std::size_t after = residentBytes();
    std::free(blocks.back());
    return after > before ? after - before : 0;
}

// A program linked with the engine keeps the allocator it would have without it: glibc gives each
// block of a megabyte a mapping of its own and unmaps it when it is freed, so that 199 freed
// blocks of 200 leave about one resident. Read in a fresh process, whose heap no earlier test
// has used.
TEST(HeapPolicy, TheEngineLeavesTheProgramsHeapAsItFindsIt)
{
    if(SanitizerAllocator)
        GTEST_SKIP() << "the sanitizers allocate with their own allocator";
    if(!runsAlone())
        return runInOwnProcess();
    ASSERT_FALSE(g_platform.getOSName().empty()); // the engine is loaded and in use
    const std::size_t kept = residentAfterFreeingAllButOne(200, MiB);
    EXPECT_LT(kept, 16 * MiB) << kept / MiB << " MiB kept";
}

} // namespace
