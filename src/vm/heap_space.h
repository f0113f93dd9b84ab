// Where heap objects live. Small objects sit in cells of 256 KiB chunks, one
// cell size per chunk, so an object costs its own bytes and nothing more;
// big ones get a block of their own. The space knows which addresses are
// the start of a live object (the collector asks that about every value
// stack slot), and the sweep visits every object exactly once.
//
// A cell is in use when its first word, where an object keeps its class
// pointer, is non-null; a free cell holds null there and the next free cell
// of its chunk in its second word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vm/live_set.h"

namespace zr {

struct Object;

class HeapSpace {
public:
    HeapSpace() = default;
    HeapSpace(const HeapSpace&) = delete;
    HeapSpace& operator=(const HeapSpace&) = delete;
    ~HeapSpace();

    // Uninitialised room for an object of `bytes` bytes (16-byte aligned).
    // The caller constructs the object there and sets its class at once.
    void* allocate(size_t bytes);

    // True when `p` is the address of an object in use.
    bool contains(const void* p) const;
    size_t count() const { return count_; }

    // Calls f(Object*) for every object in use.
    template <class F> void forEach(F&& f);

    // Visits every object in use once: `survives(o)` decides; a survivor is
    // passed to `live`, anything else to `dead` and its room is freed
    // afterwards (dead must destroy the object).
    template <class Survives, class Live, class Dead> void sweep(Survives&& survives, Live&& live, Dead&& dead);

    // Gives back to the system the chunks that no longer hold any object,
    // beyond `spareBytes` of them kept for the allocations to come (taking
    // fresh memory from the system costs a page fault per page).
    void releaseEmptyChunks(size_t spareBytes = 0);

    static constexpr size_t kChunkBytes = 256 * 1024;
    static constexpr size_t kMaxCellBytes = 2048;

private:
    struct Chunk {
        uint32_t cellBytes;
        uint32_t cellCount;
        uint32_t used;       // cells in use
        uint32_t bumped;     // cells handed out at least once; the rest are untouched
        void* freeList;      // freed cells of this chunk
        uint8_t* cells() { return reinterpret_cast<uint8_t*>(this) + kHeaderBytes; }
    };
    static constexpr size_t kHeaderBytes = 64;
    static constexpr size_t kClasses = 64 + 24;  // 8-byte steps to 512, then 64-byte steps to 2048

    static size_t classOf(size_t bytes);
    static size_t cellBytesOf(size_t cls);
    static bool inUse(const void* cell) { return reinterpret_cast<void* const*>(cell)[0] != nullptr; }

    void* allocateSmall(size_t cls);
    Chunk* newChunk(size_t cls);

    struct SizeClass {
        std::vector<Chunk*> chunks;
        size_t cursor = 0;  // chunks before it have no free cell
    };
    SizeClass classes_[kClasses];
    LiveSet chunkSet_;                 // chunk base addresses
    LiveSet bigSet_;                   // big objects
    std::vector<void*> big_;
    size_t count_ = 0;
};

template <class F>
void HeapSpace::forEach(F&& f) {
    for (SizeClass& sc : classes_)
        for (Chunk* c : sc.chunks) {
            uint8_t* cell = c->cells();
            for (uint32_t i = 0; i < c->bumped; i++, cell += c->cellBytes)
                if (inUse(cell)) f(reinterpret_cast<Object*>(cell));
        }
    for (void* b : big_) f(static_cast<Object*>(b));
}

template <class Survives, class Live, class Dead>
void HeapSpace::sweep(Survives&& survives, Live&& live, Dead&& dead) {
    for (SizeClass& sc : classes_) {
        for (Chunk* c : sc.chunks) {
            uint8_t* cell = c->cells();
            for (uint32_t i = 0; i < c->bumped; i++, cell += c->cellBytes) {
                if (!inUse(cell)) continue;
                Object* o = reinterpret_cast<Object*>(cell);
                if (survives(o)) {
                    live(o);
                    continue;
                }
                dead(o);
                void** w = reinterpret_cast<void**>(cell);
                w[0] = nullptr;
                w[1] = c->freeList;
                c->freeList = cell;
                c->used--;
                count_--;
            }
        }
        sc.cursor = 0;
    }
    size_t kept = 0;
    for (void* b : big_) {
        Object* o = static_cast<Object*>(b);
        if (survives(o)) {
            live(o);
            big_[kept++] = b;
        } else {
            dead(o);
            bigSet_.erase(o);
            ::operator delete(b, std::align_val_t(16));
            count_--;
        }
    }
    big_.resize(kept);
}

}  // namespace zr
