/*
 * Carves small objects out of 256 KiB chunks, one cell size per chunk, and gives bigger ones
 * blocks of their own, aligned to 16 bytes. allocate picks a size class. allocateSmall scans that
 * class's chunks from its cursor: a freed cell first, then a never-used one, and a new chunk once
 * every chunk is full. contains maps any address to its chunk base by masking, so chunks must sit
 * on kChunkBytes boundaries. A sweep and releaseEmptyChunks both reset each cursor to 0, so freed
 * cells are found again.
 */
#include "vm/heap_space.h"

#include <cstdlib>
#include <new>

namespace zr {

HeapSpace::~HeapSpace() {
    for (SizeClass& sc : classes_)
        for (Chunk* c : sc.chunks) std::free(c);
    for (void* b : big_) ::operator delete(b, std::align_val_t(16));
}

size_t HeapSpace::classOf(size_t bytes) {
    // For example, 24 bytes gives class 2, a 24-byte cell; 600 bytes gives 64 + 87 / 64 = 65, a
    // 640-byte cell; 2048 gives class 87, the last of kClasses.
    if (bytes <= 512) return bytes == 0 ? 0 : (bytes - 1) / 8;  // 8, 16, ..., 512
    return 64 + (bytes - 513) / 64;                              // 576, 640, ..., 2048
}

size_t HeapSpace::cellBytesOf(size_t cls) { return cls < 64 ? (cls + 1) * 8 : 512 + (cls - 63) * 64; }

HeapSpace::Chunk* HeapSpace::newChunk(size_t cls) {
    // The alignment equal to the size is what lets contains find a chunk's header as the address
    // with its low 18 bits cleared.
    void* mem = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!mem) throw std::bad_alloc();
    Chunk* c = static_cast<Chunk*>(mem);
    c->cellBytes = uint32_t(cellBytesOf(cls));
    // Cells of 8 bytes could not hold a free-list link and the null class
    // word; every object is bigger anyway.
    if (c->cellBytes < 16) c->cellBytes = 16;
    c->cellCount = uint32_t((kChunkBytes - kHeaderBytes) / c->cellBytes);
    c->used = 0;
    c->bumped = 0;
    c->freeList = nullptr;
    classes_[cls].chunks.push_back(c);
    chunkSet_.insert(reinterpret_cast<Object*>(c));
    return c;
}

void* HeapSpace::allocateSmall(size_t cls) {
    SizeClass& sc = classes_[cls];
    for (; sc.cursor < sc.chunks.size(); sc.cursor++) {
        Chunk* c = sc.chunks[sc.cursor];
        if (c->freeList) {
            void* cell = c->freeList;
            // A free cell keeps null in word 0, so it reads as not in use, and its link in word 1.
            c->freeList = static_cast<void**>(cell)[1];
            c->used++;
            return cell;
        }
        if (c->bumped < c->cellCount) {
            void* cell = c->cells() + size_t(c->bumped) * c->cellBytes;
            c->bumped++;
            c->used++;
            return cell;
        }
    }
    Chunk* c = newChunk(cls);
    // Later allocations start at the new chunk, since every chunk before it was found full.
    sc.cursor = sc.chunks.size() - 1;
    c->bumped = 1;
    c->used = 1;
    return c->cells();
}

void* HeapSpace::allocate(size_t bytes) {
    count_++;
    if (bytes <= kMaxCellBytes) return allocateSmall(classOf(bytes));
    void* b = ::operator new(bytes, std::align_val_t(16));
    big_.push_back(b);
    bigSet_.insert(static_cast<Object*>(b));
    return b;
}

bool HeapSpace::contains(const void* p) const {
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Cells and big blocks start on 8-byte multiples, so any other value cannot be an object.
    if (a == 0 || (a & 7) != 0) return false;
    uintptr_t base = a & ~uintptr_t(kChunkBytes - 1);
    if (chunkSet_.contains(reinterpret_cast<const void*>(base))) {
        Chunk* c = reinterpret_cast<Chunk*>(base);
        uintptr_t first = base + kHeaderBytes;
        if (a < first) return false;
        uintptr_t off = a - first;
        // Only cell starts below bumped can hold an object; cells past it were never written.
        if (off % c->cellBytes != 0 || off / c->cellBytes >= c->bumped) return false;
        return inUse(p);
    }
    return bigSet_.contains(p);
}

void HeapSpace::releaseEmptyChunks(size_t spareBytes) {
    for (SizeClass& sc : classes_) {
        size_t kept = 0;
        bool spareKept = false;
        for (Chunk* c : sc.chunks) {
            // One empty chunk per size stays for the next allocations, and
            // more while the spare budget lasts.
            if (c->used == 0 && spareKept) {
                if (spareBytes >= kChunkBytes) {
                    spareBytes -= kChunkBytes;
                    sc.chunks[kept++] = c;
                    continue;
                }
                chunkSet_.erase(reinterpret_cast<Object*>(c));
                std::free(c);
                continue;
            }
            if (c->used == 0) spareKept = true;
            sc.chunks[kept++] = c;
        }
        sc.chunks.resize(kept);
        sc.cursor = 0;
    }
}

}  // namespace zr
