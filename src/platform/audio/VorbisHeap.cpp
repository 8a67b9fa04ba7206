/*
 * Stands in for malloc, realloc and free while a VorbisHeap lives on the calling thread. The
 * constructor puts the heap on top of a thread-local chain and the destructor takes it off, so
 * heaps must close in the reverse order of opening. In between, the static calls find the
 * innermost heap through open_ and keep its block table and byte total in step.
 */
#include "platform/audio/VorbisHeap.h"

#include <cstdlib>

namespace curbside {

thread_local VorbisHeap* VorbisHeap::open_ = nullptr;

VorbisHeap::VorbisHeap() : outer_(open_) {
    open_ = this;
}

VorbisHeap::~VorbisHeap() {
    for (auto& [block, size] : blocks_)
        std::free(block);
    open_ = outer_;
}

void* VorbisHeap::allocate(std::size_t size) {
    VorbisHeap* heap = open_;
    if (!heap) return std::malloc(size);
    // held_ stays within kBudget, so this subtraction cannot wrap, whereas held_ + size could for
    // a huge request.
    if (size > kBudget - heap->held_) {
        heap->exhausted_ = true;
        return nullptr;
    }
    // A zero-size request still gets a distinct block to record.
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    heap->blocks_.emplace(block, size);
    heap->held_ += size;
    return block;
}

void* VorbisHeap::reallocate(void* block, std::size_t size) {
    VorbisHeap* heap = open_;
    if (!heap) return std::realloc(block, size);
    if (!block) return allocate(size);
    auto it = heap->blocks_.find(block);
    if (it == heap->blocks_.end()) return nullptr;
    const std::size_t before = it->second;
    if (size > before && size - before > kBudget - heap->held_) {
        heap->exhausted_ = true;
        return nullptr;
    }
    void* moved = std::realloc(block, size ? size : 1);
    if (!moved) return nullptr;  // the old block stays taken, as realloc leaves it
    heap->blocks_.erase(it);
    heap->blocks_.emplace(moved, size);
    heap->held_ = heap->held_ - before + size;
    return moved;
}

void VorbisHeap::release(void* block) {
    VorbisHeap* heap = open_;
    if (!heap) {
        std::free(block);
        return;
    }
    auto it = heap->blocks_.find(block);
    if (it == heap->blocks_.end()) return;
    heap->held_ -= it->second;
    heap->blocks_.erase(it);
    std::free(block);
}

}  // namespace curbside
