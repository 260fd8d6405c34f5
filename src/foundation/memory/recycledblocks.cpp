#include "foundation/memory/recycledblocks.h"

#include <vector>

namespace recycled {

namespace {

// Set once the thread's reaper is gone: sizes first given back after that keep nothing.
thread_local constinit bool reaperGone = false;

// Frees the thread's kept blocks of every size as the thread ends; blocks given back later are
// freed at once.
class Reaper
{
public:
    Reaper() = default;
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    ~Reaper()
    {
        reaperGone = true;
        for(ThreadBlocks* blocks : m_sizes) {
            blocks->closed = true;
            while(FreeBlock* block = blocks->head) {
                blocks->head = block->next;
                ::operator delete(block);
            }
            blocks->kept = 0;
        }
    }

    void add(ThreadBlocks& blocks) { m_sizes.push_back(&blocks); }

private:
    std::vector<ThreadBlocks*> m_sizes;
};

void registerSize(ThreadBlocks& blocks)
{
    blocks.registered = true;
    if(reaperGone) {
        blocks.closed = true;
        return;
    }
    static thread_local Reaper reaper;
    reaper.add(blocks);
}

} // namespace

void* take(ThreadBlocks& blocks, std::size_t size)
{
    FreeBlock* block = blocks.head;
    if(!block)
        return ::operator new(size);
    blocks.head = block->next;
    --blocks.kept;
    return block;
}

void give(ThreadBlocks& blocks, void* block, std::size_t size)
{
    if(!blocks.registered)
        registerSize(blocks);
    if(blocks.closed || (blocks.kept + 1) * size > KeptBytes) {
        ::operator delete(block);
        return;
    }
    blocks.head = new(block) FreeBlock{blocks.head};
    ++blocks.kept;
}

} // namespace recycled
