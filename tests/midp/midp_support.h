// Helpers of the MIDP tests: calling a registered native by its key, and
// reading pixel arrays as small character pictures.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "midp/graphics.h"
#include "midp/midp.h"
#include "support/test_vm.h"

namespace zr::test {

// Calls the native registered under `key` (receiver first for instance
// methods); a key that is not registered fails the test.
inline Value callNative(VM& vm, const std::string& key, std::initializer_list<Value> args = {}) {
    auto it = vm.natives.find(key);
    EXPECT_NE(it, vm.natives.end()) << "not registered: " << key;
    std::vector<Value> a(args);
    a.resize(a.size() + 2);
    Value res;
    res.j = 0;
    if (it != vm.natives.end()) it->second(vm, a.data(), &res);
    return res;
}

// The Java exception `fn` raised, as "java.lang.X: message", or "" if none.
inline std::string thrownBy(VM& vm, const std::function<void()>& fn) {
    try {
        fn();
    } catch (JavaThrow& e) {
        return describeThrowable(vm, e.obj);
    }
    return "";
}

// One character per pixel: '.' for `background`, '#' for `ink`, '?' else.
inline std::vector<std::string> picture(const uint32_t* px, int w, int h, uint32_t background, uint32_t ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; y++) {
        std::string row;
        for (int x = 0; x < w; x++) {
            uint32_t p = px[y * w + x];
            row += p == background ? '.' : p == ink ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace zr::test
