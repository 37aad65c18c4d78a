#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace vestril {

// Small blocks made by the thousand and released together (the nodes of a property-list tree, the
// key wrappers of a loaded configuration): they are taken in order from blocks of 16 KiB, and each
// of those goes back to the heap whole once the last small block in it is released, on whichever
// thread. A small block costs the heap no header and no merging on release; memory released in a
// large block is reused only once the whole large block is free.
inline constexpr std::size_t smallBlockLimit = 1024;

// What small blocks are for. Blocks that live as long as what a load made (key wrappers) and
// blocks that a load releases before it returns (the reader's tree, the decoders' paths) are
// taken from large blocks of their own, so that neither keeps the other's large blocks.
enum class SmallBlockUse { kept, passing };

// A block of at least `size` bytes (at most smallBlockLimit), aligned for any type.
void* takeSmallBlock(std::size_t size, SmallBlockUse use);
// A block taken by takeSmallBlock.
void releaseSmallBlock(void* block) noexcept;

// An allocator of small blocks, for the control block and value of a shared pointer made with
// std::allocate_shared; larger requests go to the heap.
template <class T, SmallBlockUse use> struct SmallBlockAllocator {
    using value_type = T;
    template <class Other> struct rebind { using other = SmallBlockAllocator<Other, use>; };

    SmallBlockAllocator() = default;
    template <class Other> SmallBlockAllocator(const SmallBlockAllocator<Other, use>&) {}

    T* allocate(std::size_t count) {
        const std::size_t size = count * sizeof(T);
        return static_cast<T*>(size <= smallBlockLimit ? takeSmallBlock(size, use) : ::operator new(size));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (count * sizeof(T) <= smallBlockLimit) {
            releaseSmallBlock(block);
        } else {
            ::operator delete(block);
        }
    }

    template <class Other>
    friend bool operator==(const SmallBlockAllocator&, const SmallBlockAllocator<Other, use>&) {
        return true;
    }
};

// A shared value whose control block and value are one small block.
template <class Value, SmallBlockUse use, class... Arguments>
std::shared_ptr<const Value> makeSharedOfSmallBlocks(Arguments&&... arguments) {
    return std::allocate_shared<const Value>(SmallBlockAllocator<Value, use>(),
                                             std::forward<Arguments>(arguments)...);
}

} // namespace vestril
