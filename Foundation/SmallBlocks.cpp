#include "Foundation/SmallBlocks.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace vestril {

namespace {

// Under a sanitizer every small block is a heap block of its own, so that a use after release or
// a leak is still seen block by block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

// Each small block is preceded by the address of its large block, and a large block starts with
// the count of its small blocks still alive: a small block takes as many bytes as a heap block of
// its own would (the heap's header holds its size instead).
constexpr std::size_t largeBlockSize = std::size_t{16} * 1024;
constexpr std::size_t grain = alignof(std::max_align_t);
constexpr std::size_t prefixSize = sizeof(void*);
// While a thread still takes small blocks from a large one, its count is raised by this much, so
// that small blocks released meanwhile (on any thread) never bring it to zero.
constexpr std::size_t taking = std::size_t{1} << 40;

using AliveCount = std::atomic<std::size_t>;
static_assert(sizeof(AliveCount) == prefixSize, "the first small block lies at the large block's alignment");
static_assert(smallBlockLimit + prefixSize + grain < largeBlockSize);

AliveCount& aliveIn(void* largeBlock) {
    return *static_cast<AliveCount*>(largeBlock);
}

void release(void* largeBlock, std::size_t count) {
    if (aliveIn(largeBlock).fetch_sub(count, std::memory_order_acq_rel) == count) {
        ::operator delete(largeBlock);
    }
}

// The large block a thread takes its small blocks from.
class LargeBlock {
public:
    LargeBlock() = default;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;
    ~LargeBlock() { retire(); }

    void* take(std::size_t size) {
        // The next prefix stays just before the alignment, so every small block lies on it.
        const std::size_t taken = (prefixSize + size + grain - 1) / grain * grain;
        if (!m_block || m_used + taken > largeBlockSize) {
            refill();
        }
        char* prefix = static_cast<char*>(m_block) + m_used;
        new (prefix) void*(m_block);
        m_used += taken;
        ++m_taken;
        return prefix + prefixSize;
    }

private:
    void refill() {
        if (m_block) {
            if (aliveIn(m_block).load(std::memory_order_acquire) == taking - m_taken) {
                // Every small block taken from it is gone (a whole tree or load released): it
                // starts over.
                aliveIn(m_block).store(taking, std::memory_order_relaxed);
                m_used = prefixSize;
                m_taken = 0;
                return;
            }
            retire();
        }
        m_block = ::operator new(largeBlockSize);
        new (m_block) AliveCount(taking);
        m_used = prefixSize;
        m_taken = 0;
    }

    void retire() {
        if (m_block) {
            release(m_block, taking - m_taken);
            m_block = nullptr;
        }
    }

    void* m_block = nullptr;
    std::size_t m_used = 0;
    std::size_t m_taken = 0;
};

// Per thread, one for each use.
thread_local LargeBlock keptBlocks;
thread_local LargeBlock passingBlocks;

} // namespace

[[gnu::hot]] void* takeSmallBlock(std::size_t size, SmallBlockUse use) {
    if constexpr (!pooled) {
        return ::operator new(size);
    } else {
        return (use == SmallBlockUse::kept ? keptBlocks : passingBlocks).take(size);
    }
}

[[gnu::hot]] void releaseSmallBlock(void* block) noexcept {
    if constexpr (!pooled) {
        ::operator delete(block);
    } else {
        release(*reinterpret_cast<void**>(static_cast<char*>(block) - prefixSize), 1);
    }
}

} // namespace vestril
