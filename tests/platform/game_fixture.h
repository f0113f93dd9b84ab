// A VM over the game-shaped fixtures (tests/java/game: classes named and
// laid out like the game's obfuscated ones) with helpers to reach their
// fields by member key, build the game's text tables and byte arrays, and
// write ".tdf" files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "midp/midp.h"
#include "support/test_vm.h"
#include "vm/vm.h"

namespace zr::test {

class GameVM {
public:
    TestVM tvm{fixtureDir("game")};
    VM& vm = tvm.vm;

    ClassInfo* cls(const std::string& name) { return vm.mustClass(name); }

    // A static by member key ("a:Le;"), loading the class if needed.
    Value& stat(const std::string& cls, const std::string& key) {
        FieldInfo* f = vm.findField(vm.mustClass(cls), key);
        EXPECT_TRUE(f && f->isStatic) << cls << "." << key;
        return f->owner->statics[f->slot];
    }

    Value& field(Object* o, const std::string& key) {
        FieldInfo* f = vm.findField(o->cls, key);
        EXPECT_TRUE(f && !f->isStatic) << o->cls->name << "." << key;
        return slotsOf(o)[f->slot];
    }

    // A new object of a fixture class (fields zero, no constructor run),
    // kept alive for the test.
    Object* make(const std::string& cls) {
        Object* o = vm.newObject(vm.mustClass(cls));
        vm.roots.push_back(o);
        return o;
    }

    Array* bytes(const std::string& s) {
        Array* a = vm.newArray('B', int32_t(s.size()));
        if (!s.empty()) std::memcpy(a->data(), s.data(), s.size());
        return a;
    }

    static std::string text(Object* o) {
        if (!o || o->kind != Kind::Array) return "<not an array>";
        Array* a = static_cast<Array*>(o);
        return std::string(reinterpret_cast<const char*>(a->data()), size_t(a->length));
    }

    // A text table object (class e) holding `entries`.
    Object* table(const std::vector<std::string>& entries) {
        Object* t = make("e");
        field(t, "a:S").i = int32_t(entries.size());
        Array* arr = vm.newRefArray(int32_t(entries.size()));
        field(t, "a:[Ljava/lang/Object;").ref = arr;
        for (size_t i = 0; i < entries.size(); i++) arr->refs()[i] = bytes(entries[i]);
        return t;
    }

    Array* entries(Object* table) { return static_cast<Array*>(field(table, "a:[Ljava/lang/Object;").ref); }

    // The texts of a table, "<null>" for a missing entry.
    std::vector<std::string> texts(Object* table) {
        std::vector<std::string> out;
        Array* arr = entries(table);
        for (int32_t i = 0; i < arr->length; i++) out.push_back(arr->refs()[i] ? text(arr->refs()[i]) : "<null>");
        return out;
    }

    // A Display with `current` on it.
    void showDisplayable(Object* current) {
        g_display = vm.alloc<DisplayObj>(vm.mustClass("javax/microedition/lcdui/Display"), Kind::DisplayObj);
        g_display->current = current;
        vm.roots.push_back(g_display);
    }
};

// A ".tdf" text table: count byte, then big-endian 16-bit lengths and texts.
inline std::string tdf(const std::vector<std::string>& entries) {
    std::string out(1, char(entries.size()));
    for (const std::string& e : entries) {
        out += char(e.size() >> 8);
        out += char(e.size() & 0xFF);
        out += e;
    }
    return out;
}

}  // namespace zr::test
