#pragma once

#include <cstddef>
#include <unordered_map>

namespace curbside {

/// Where stb_vorbis takes its memory from while a file decodes (StbVorbis.cpp sends its
/// malloc, realloc and free here). stb_vorbis gives up on a damaged header from the middle of
/// building its tables with some of them still taken, and nothing of it can give them back; so
/// every block it takes while a heap is open is recorded, and the heap hands back whatever is
/// left when it closes, whichever way the decoding ended. A free of a block the heap never
/// handed out (a table stb_vorbis had not filled yet when it gave up) is ignored. A budget
/// keeps a file whose headers claim absurd tables from taking the machine's memory: past it,
/// a request fails as if memory had run out, and the file is refused.
///
/// One heap is open at a time on a thread (ClipDecoder opens one round each file); with none
/// open the calls go straight to the C library.
class VorbisHeap {
  public:
    /// Bytes the decoder may hold at once: the game's music takes about 160 KB.
    static constexpr std::size_t kBudget = std::size_t(64) << 20;

    VorbisHeap();
    ~VorbisHeap();
    VorbisHeap(const VorbisHeap&) = delete;
    VorbisHeap& operator=(const VorbisHeap&) = delete;

    /// Whether a request was turned down for the budget.
    bool exhausted() const { return exhausted_; }

    // What stb_vorbis calls for malloc, realloc and free.
    static void* allocate(std::size_t size);
    static void* reallocate(void* block, std::size_t size);
    static void release(void* block);

  private:
    std::unordered_map<void*, std::size_t> blocks_;
    std::size_t held_ = 0;
    bool exhausted_ = false;
    VorbisHeap* outer_;
    static thread_local VorbisHeap* open_;
};

}  // namespace curbside
