// Membership set of registered objects. The collector asks it about every
// stack slot of every thread, and every allocation inserts into it, so it is
// an open-addressing table of raw pointers (linear probing, deletion by
// backward shift: no tombstones to sweep).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

struct Object;

class LiveSet {
public:
    LiveSet() { table_.assign(1024, nullptr); mask_ = 1023; }

    size_t size() const { return count_; }

    bool contains(const void* p) const {
        if (!p) return false;
        for (size_t i = hash(p) & mask_;; i = (i + 1) & mask_) {
            const Object* e = table_[i];
            if (e == p) return true;
            if (!e) return false;
        }
    }

    void insert(Object* p) {
        if ((count_ + 1) * 4 > table_.size() * 3) grow();
        size_t i = hash(p) & mask_;
        while (table_[i]) {
            if (table_[i] == p) return;
            i = (i + 1) & mask_;
        }
        table_[i] = p;
        ++count_;
    }

    void erase(const Object* p) {
        size_t i = hash(p) & mask_;
        while (table_[i] != p) {
            if (!table_[i]) return;
            i = (i + 1) & mask_;
        }
        // Backward-shift: pull later members of the probe run into the hole.
        size_t hole = i;
        for (size_t j = (hole + 1) & mask_; table_[j]; j = (j + 1) & mask_) {
            size_t home = hash(table_[j]) & mask_;
            bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                table_[hole] = table_[j];
                hole = j;
            }
        }
        table_[hole] = nullptr;
        --count_;
    }

private:
    static size_t hash(const void* p) {
        uint64_t x = reinterpret_cast<uintptr_t>(p) >> 4;
        x *= 0x9E3779B97F4A7C15ull;
        return size_t(x >> 20);
    }

    void grow() {
        std::vector<Object*> old;
        old.swap(table_);
        table_.assign(old.size() * 2, nullptr);
        mask_ = table_.size() - 1;
        count_ = 0;
        for (Object* p : old)
            if (p) insert(p);
    }

    std::vector<Object*> table_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace zr
