/*
 * Implements the growable byte block: the constructor and moves manage one malloc'd block, and
 * Replace does every edit, splicing bytes in place and growing the block first when the new length
 * needs more room.
 */
#include "text/CBufMan.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// A grow step of 0 becomes 1, since Replace divides by it.
CBufMan::CBufMan(uint32_t growStep) : growStep_(growStep == 0 ? 1 : growStep) {}

CBufMan::~CBufMan() { std::free(data_); }

// The moved-from buffer is left empty but keeps its grow step, so it can still be used.
CBufMan::CBufMan(CBufMan&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)),
      growStep_(other.growStep_) {}

CBufMan& CBufMan::operator=(CBufMan&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        length_ = std::exchange(other.length_, 0);
        growStep_ = other.growStep_;
    }
    return *this;
}

int CBufMan::Replace(uint32_t offset, uint32_t removed, const void* source, uint32_t inserted) {
    // Written as removed > length_ - offset so no sum can overflow; offset equal to length_ with
    // removed 0 appends.
    if (offset > length_ || removed > length_ - offset) return -1;
    if (inserted > 0 && source == nullptr) return -1;
    const uint64_t newLength = uint64_t(length_) - removed + inserted;
    if (newLength > 0x7FFFFFF0u) return -1;  // keeps character counts in int32 range
    if (newLength > capacity_) {
        // Always above newLength and a multiple of the step: step 64 and length 100 give 128,
        // length 128 gives 192.
        const uint64_t newCapacity = (newLength / growStep_ + 1) * growStep_;
        if (newCapacity > 0xFFFFFFFFu) return -1;
        auto* block = static_cast<unsigned char*>(std::malloc(size_t(newCapacity)));
        // The old block is freed only once the new one exists, so a failed malloc returns -1 with
        // the buffer unchanged.
        if (block == nullptr) return -1;
        if (length_ > 0) std::memcpy(block, data_, length_);
        std::free(data_);
        data_ = block;
        capacity_ = uint32_t(newCapacity);
    }
    const uint32_t tail = length_ - offset - removed;
    // memmove because the ranges overlap; equal sizes leave the tail where it is.
    if (tail > 0 && removed != inserted)
        std::memmove(data_ + offset + inserted, data_ + offset + removed, tail);
    if (inserted > 0) std::memcpy(data_ + offset, source, inserted);
    length_ = uint32_t(newLength);
    return 0;
}
