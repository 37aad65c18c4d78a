#include "Configuration/Keys/KeyWrapperBase.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <new>

namespace vestril::config {

namespace {

// Under a sanitizer every wrapper is a heap block of its own, so that a use after release or a
// leak is still seen wrapper by wrapper.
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

// Wrappers are taken in order from blocks of this size. Each is preceded by the address of its
// block, and a block starts with the count of its wrappers still alive; a wrapper takes as many
// bytes as a heap block of its own would (the heap's header holds its size instead).
constexpr std::size_t blockSize = std::size_t{32} * 1024;
constexpr std::size_t largestPooled = 1024;
constexpr std::size_t grain = alignof(std::max_align_t);
constexpr std::size_t prefixSize = sizeof(void*);
// While a thread still takes wrappers from a block, its count is raised by this much, so that
// wrappers released meanwhile (on any thread) never bring it to zero.
constexpr std::size_t taking = std::size_t{1} << 40;

using AliveCount = std::atomic<std::size_t>;
static_assert(sizeof(AliveCount) == prefixSize, "the first wrapper lies at the block's alignment");

AliveCount& aliveIn(void* block) {
    return *static_cast<AliveCount*>(block);
}

void release(void* block, std::size_t count) {
    if (aliveIn(block).fetch_sub(count, std::memory_order_acq_rel) == count) {
        ::operator delete(block, blockSize);
    }
}

// The block a thread takes its wrappers from.
class WrapperBlocks {
public:
    WrapperBlocks() = default;
    WrapperBlocks(const WrapperBlocks&) = delete;
    WrapperBlocks& operator=(const WrapperBlocks&) = delete;
    ~WrapperBlocks() { retire(); }

    void* take(std::size_t size) {
        // The next prefix stays just before the alignment, so every wrapper lies on it.
        const std::size_t taken = (prefixSize + size + grain - 1) / grain * grain;
        if (!m_block || m_used + taken > blockSize) {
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
                // Every wrapper taken from it is gone (a whole load released): it starts over.
                aliveIn(m_block).store(taking, std::memory_order_relaxed);
                m_used = prefixSize;
                m_taken = 0;
                return;
            }
            retire();
        }
        m_block = ::operator new(blockSize);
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

thread_local WrapperBlocks wrapperBlocks;

} // namespace

void* CodableKey::operator new(std::size_t size) {
    if (!pooled || size > largestPooled) {
        return ::operator new(size);
    }
    return wrapperBlocks.take(size);
}

void CodableKey::operator delete(void* wrapper, std::size_t size) noexcept {
    if (!pooled || size > largestPooled) {
        ::operator delete(wrapper, size);
        return;
    }
    release(*reinterpret_cast<void**>(static_cast<char*>(wrapper) - prefixSize), 1);
}

KeyDeclaration& KeyWrapperBase::ownDeclaration() {
    if (m_declaration.use_count() > 1) {
        m_declaration = m_declaration->copy();
    }
    // Held by this wrapper alone: writing it changes no other wrapper.
    return const_cast<KeyDeclaration&>(*m_declaration);
}

void KeyWrapperBase::validate(const KeyMap& keys) const {
    checkRange();
    checkRequirement(*this, keys);
}

const std::string& KeyWrapperBase::decodingPath() const {
    static const std::string none;
    return m_decodingPath ? *m_decodingPath : none;
}

void KeyWrapperBase::setDecodingPath(std::string path) {
    m_decodingPath = std::make_shared<const std::string>(std::move(path));
}

std::string KeyWrapperBase::keyPath() const {
    return codingPathDescription(name(), decodingPath());
}

void KeyWrapperBase::checkRealInRange(double value) const {
    const auto& keyRange = range();
    if (keyRange && (std::isnan(value) || !keyRange->contains(value))) {
        throw ConfigurationError::wrongValueInRange(value, *keyRange, keyPath());
    }
}

} // namespace vestril::config
