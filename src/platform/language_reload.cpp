// The live language switch of the running game: the text objects the game
// loaded at start (menus, item types, skills, help, shop, the current map's
// name and texts, item names) are refilled in place from the new language's
// files, so nothing needs a restart.
//
// The game keeps each ".tdf" text table in an object of its class `e`:
// "a:S" the entry count and "a:[Ljava/lang/Object;" one byte[] per entry.
// The classes and fields named here are the game's own (obfuscated) ones;
// when one is missing its part of the patch is skipped.
//
// Byte arrays are reused when the new text fits in them (the game may hold
// them elsewhere); a longer text gets a new array in the same place, since
// an array's elements live inside its heap cell and cannot grow there.

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "natives/game_access.h"
#include "platform/host_internal.h"
#include "platform/platform.h"
#include "vm/vm.h"

namespace zr {

namespace {

using Bytes = std::vector<uint8_t>;

// Files read during one reload; a table shared by several objects is read
// once.
class FileCache {
public:
    const Bytes& get(const std::string& name) {
        auto it = files_.find(name);
        if (it == files_.end()) it = files_.emplace(name, Platform::readAsset(name)).first;
        return it->second;
    }

private:
    std::map<std::string, Bytes> files_;
};

// A byte[] of `len` bytes for `ref` (a field or an array element): the
// array already there when it has room (its length changed), else a new one
// stored in its place.
Array* byteArrayIn(VM& vm, Object*& ref, int len) {
    Object* cur = ref;
    if (cur && cur->kind == Kind::Array) {
        Array* a = static_cast<Array*>(cur);
        if (a->elemType == 'B' && len <= a->length) {
            a->length = len;
            return a;
        }
    }
    Array* a = vm.newArray('B', len);
    ref = a;
    return a;
}

void setBytes(VM& vm, Object*& ref, const uint8_t* data, int len) {
    Array* a = byteArrayIn(vm, ref, len);
    if (len > 0) std::memcpy(a->data(), data, size_t(len));
}

int be16(const Bytes& d, size_t at) { return (d[at] << 8) | d[at + 1]; }

// Refills one `e` text table from a ".tdf" file: count byte, then entries of
// a big-endian 16-bit length and that many bytes. A short file stops at the
// first entry that does not fit; later entries keep their old text.
void reloadTable(VM& vm, Object* table, const Bytes& file) {
    if (file.empty()) return;
    const int n = file[0];
    if (Value* count = gameField(vm, table, "a:S")) count->i = n;
    Value* entriesSlot = gameField(vm, table, "a:[Ljava/lang/Object;");
    if (!entriesSlot) return;
    Object* cur = entriesSlot->ref;
    Array* entries = (cur && cur->kind == Kind::Array) ? static_cast<Array*>(cur) : nullptr;
    if (!entries || entries->elemType != 'L' || entries->length != n) {
        entries = vm.newRefArray(n);
        entriesSlot->ref = entries;
    }
    size_t pos = 1;
    for (int i = 0; i < n; i++) {
        if (file.size() - pos < 2) break;
        const int len = be16(file, pos);
        pos += 2;
        if (file.size() - pos < size_t(len)) break;
        setBytes(vm, entries->refs()[i], file.data() + pos, len);
        pos += size_t(len);
    }
}

// Every registered object that `keep` accepts. Collected first: the patch
// allocates, and allocation may add heap chunks under a running walk.
template <class Keep> std::vector<Object*> objectsWhere(VM& vm, Keep&& keep) {
    std::vector<Object*> out;
    vm.forEachObject([&](Object* o) {
        if (isPlainInstance(o) && keep(o)) out.push_back(o);
    });
    return out;
}

std::string format2(const char* fmt, int v) {
    char buf[32];
    snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// ---- 1. tables held in statics

struct StaticTable {
    const char* cls;
    const char* field;
    const char* file;
};

const StaticTable kStaticTables[] = {
    {"as", "a:Le;", "t/com.tdf"},   {"as", "b:Le;", "t/try.tdf"}, {"as", "c:Le;", "t/itmtp.tdf"},
    {"as", "d:Le;", "t/bsk.tdf"},   {"as", "e:Le;", "t/q.tdf"},   {"as", "f:Le;", "t/hero.tdf"},
    {"as", "g:Le;", "t/itmatt.tdf"}, {"as", "h:Le;", "t/help.tdf"}, {"ck", "a:Le;", "t/gm.tdf"},
    {"ck", "b:Le;", "t/bsk.tdf"},   {"o", "a:Le;", "t/shop.tdf"},  {"cm", "a:Le;", "t/bm.tdf"},
    {"r", "a:Le;", "t/nt.tdf"},
};

void reloadStaticTables(VM& vm, FileCache& files) {
    for (const StaticTable& t : kStaticTables) {
        Value* slot = gameStatic(vm, vm.findClass(t.cls), t.field, false);
        if (slot && isPlainInstance(slot->ref)) reloadTable(vm, slot->ref, files.get(t.file));
    }
}

// ---- 2. tables held by single objects (exact classes)

int currentSkillSet(VM& vm) {
    Value* slot = gameStatic(vm, vm.findClass("u"), "a:B", false);
    return slot ? int(int8_t(slot->i)) : 0;
}

void reloadObjectTables(VM& vm, FileCache& files) {
    struct Row {
        ClassInfo* cls;  // null: not loaded, so no object of it exists
        const char* field;
        std::string file;
    };
    const Row rows[] = {
        {loadedGameClass(vm, "cq"), "a:Le;", "t/bsm.tdf"},
        {loadedGameClass(vm, "bv"), "a:Le;", "t/rf.tdf"},
        {loadedGameClass(vm, "ck"), "c:Le;", "t/sk" + std::to_string(currentSkillSet(vm)) + ".tdf"},
    };
    if (!rows[0].cls && !rows[1].cls && !rows[2].cls) return;
    auto rowOf = [&](ClassInfo* c) -> const Row* {
        for (const Row& r : rows)
            if (r.cls && r.cls == c) return &r;
        return nullptr;
    };
    for (Object* o : objectsWhere(vm, [&](Object* o) { return rowOf(o->cls) != nullptr; })) {
        const Row* r = rowOf(o->cls);
        Value* slot = gameField(vm, o, r->field);
        if (slot && isPlainInstance(slot->ref)) reloadTable(vm, slot->ref, files.get(r->file));
    }
}

// ---- 3. item names and descriptions

// Entry `h` of an item file (entries of a big-endian 16-bit length and that
// many bytes, no count); false when the file ends first or the entry is too
// short to hold a name.
bool itemEntry(const Bytes& d, int h, size_t& start, size_t& len) {
    size_t pos = 0;
    for (int i = 0; i < h; i++) {
        if (d.size() - pos < 2) return false;
        pos += 2 + size_t(be16(d, pos));
        if (pos > d.size()) return false;
    }
    if (d.size() - pos < 2) return false;
    len = size_t(be16(d, pos));
    start = pos + 2;
    return len > 4 && d.size() - start >= len;
}

void reloadItems(VM& vm, FileCache& files) {
    ClassInfo* cp = vm.findClass("cp");
    if (!cp) return;
    FieldInfo* fg = vm.findField(cp, "g:B");
    FieldInfo* fh = vm.findField(cp, "h:B");
    FieldInfo* fj = vm.findField(cp, "j:[B");
    FieldInfo* fk = vm.findField(cp, "k:[B");
    if (!fg || !fh || !fj || !fk) return;
    for (FieldInfo* f : {fg, fh, fj, fk})
        if (f->isStatic) return;

    std::vector<Object*> items = objectsWhere(vm, [&](Object* o) { return vm.isSubclass(o->cls, cp); });
    for (Object* o : items) {
        Value* slots = slotsOf(o);
        const uint32_t n = o->cls->instanceSlots;
        if (fg->slot >= n || fh->slot >= n || fj->slot >= n || fk->slot >= n) continue;
        const int g = int8_t(slots[fg->slot].i);
        const int h = int8_t(slots[fh->slot].i);
        if (g < 0 || h < 0) continue;
        const Bytes& d = files.get(format2("itm/%02d", g));
        size_t start = 0, len = 0;
        if (!itemEntry(d, h, start, len)) continue;
        const uint8_t* e = d.data() + start;
        const size_t nameLen = e[4];
        if (5 + nameLen > len) continue;
        setBytes(vm, slots[fj->slot].ref, e + 5, int(nameLen));
        const size_t descAt = 5 + nameLen;
        if (descAt >= len) {
            byteArrayIn(vm, slots[fk->slot].ref, 0);
            continue;
        }
        const size_t descLen = e[descAt];
        if (descAt + 1 + descLen <= len) setBytes(vm, slots[fk->slot].ref, e + descAt + 1, int(descLen));
        else byteArrayIn(vm, slots[fk->slot].ref, int(descLen));  // runs past the entry: length only
    }
}

// ---- 4. the current map's name and texts

// Reads count bytes through the map file; `ok` turns false for good at the
// first read outside the data.
struct MapCursor {
    const Bytes& d;
    size_t x;
    bool ok = true;

    int byte(size_t at) {
        if (!ok || at >= d.size()) {
            ok = false;
            return 0;
        }
        return d[at];
    }
    int next() {
        const int v = byte(x);
        x += 1;
        return v;
    }
    void skipBlock() { x += size_t(next()); }               // count byte, then that many bytes
    void skipList(size_t each) { x += each * size_t(next()); }  // count byte, then count records
};

// From just after the map's name to its list of texts; the layout between
// is only walked, not understood.
void walkToTexts(MapCursor& c) {
    c.skipBlock();
    c.skipBlock();
    const int w = c.byte(c.x), h = c.byte(c.x + 1);
    c.x += 2 + 2 * size_t(w) * size_t(h);
    for (int groups = c.next(); c.ok && groups > 0; groups--) c.skipList(3);
    for (int i = 0; i < 4; i++) c.skipList(5);
    c.skipBlock();
    c.skipList(3);
    c.skipBlock();
    c.skipList(3);
    for (int records = c.next(); c.ok && records > 0; records--) c.skipList(31);
}

void reloadMap(VM& vm, FileCache& files) {
    ClassInfo* u = vm.findClass("u");
    Value* number = gameStatic(vm, u, "h:I", false);
    Value* current = gameStatic(vm, u, "a:Lah;", false);
    if (!number || !current || number->i < 0 || !isPlainInstance(current->ref)) return;
    Object* map = current->ref;
    const Bytes& d = files.get(format2("m/m/%02d.m", number->i));
    if (d.size() < 4) return;
    const size_t nameLen = d[1];
    if (2 + nameLen > d.size()) return;

    if (Value* name = gameField(vm, map, "i:[B")) setBytes(vm, name->ref, d.data() + 2, int(nameLen));
    if (Value* image = gameField(vm, map, "a:Ljavax/microedition/lcdui/Image;")) image->ref = nullptr;

    MapCursor c{d, 2 + nameLen};
    walkToTexts(c);
    const int count = c.next();
    if (!c.ok) return;
    Value* textsSlot = gameStatic(vm, map->cls, "d:[Ljava/lang/Object;", false);
    if (!textsSlot) return;
    Object* cur = textsSlot->ref;
    Array* texts = (cur && cur->kind == Kind::Array) ? static_cast<Array*>(cur) : nullptr;
    if (!texts || texts->elemType != 'L' || texts->length != count) {
        texts = vm.newRefArray(count);
        textsSlot->ref = texts;
    }
    for (int j = 0; j < count; j++) {
        const int len = c.next();
        if (!c.ok || c.x + size_t(len) > d.size()) break;
        setBytes(vm, texts->refs()[j], d.data() + c.x, len);
        c.x += size_t(len);
    }
}

}  // namespace

void Platform::reloadLanguage(VM& vm) {
    GilScope lock(vm);
    try {
        FileCache files;
        reloadStaticTables(vm, files);
        reloadObjectTables(vm, files);
        reloadItems(vm, files);
        reloadMap(vm, files);
    } catch (const JavaThrow&) {
        // A failed step ends the patch; what was refilled stays refilled.
    } catch (const std::exception&) {
    }
}

}  // namespace zr
