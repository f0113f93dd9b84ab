// java.util natives: identity-or-string Hashtable keys, Vector errors and
// messages, the live enumeration, and Random against known generator states.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_vm.h"

using namespace zr;
using namespace zr::test;

namespace {

// Class names and member keys for the natives under test; each member key is written as
// name:descriptor, and t.call and callCatching take it together with the class name.
constexpr const char* kVector = "java/util/Vector";
constexpr const char* kTable = "java/util/Hashtable";
constexpr const char* kRandom = "java/util/Random";
constexpr const char* kPut = "put:(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";
constexpr const char* kGet = "get:(Ljava/lang/Object;)Ljava/lang/Object;";
constexpr const char* kRemove = "remove:(Ljava/lang/Object;)Ljava/lang/Object;";

// Allocates a bare instance of the named class through vm.newObject. Where a test needs a
// constructor, as for the sized Vector and the clock-seeded Random below, it calls <init> itself.
Object* newOf(VM& vm, const char* cls) { return vm.newObject(vm.mustClass(cls)); }

// Lists a Hashtable's entries in the table's own iteration order as "key=value" text, so tests can
// compare order as well as content. Every key and value handed to it must be a string object,
// since both go through getStrUtf8.
std::vector<std::string> keysOf(Object* table) {
    std::vector<std::string> out;
    static_cast<Hash*>(table)->forEach([&](Object* k, Object* v) { out.push_back(getStrUtf8(k) + "=" + getStrUtf8(v)); });
    return out;
}

// Multiplier of the java.util.Random linear congruential generator; each step computes state =
// (state * kMultiplier + 0xB) & kMask48, as the loop further down repeats by hand.
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
// The generator keeps 48 bits of state, so every product is cut back to its low 48 bits.
constexpr uint64_t kMask48 = (1ULL << 48) - 1;

// The state a seeded java.util.Random starts from.
int64_t scrambled(int64_t seed) { return int64_t((uint64_t(seed) ^ kMultiplier) & kMask48); }

}  // namespace

// String keys match by text, StringBuffer and game keys match only as the same object, and
// replacing a value keeps the key object first stored.
TEST(JavaUtil, HashtableKeysAreIdentityOrStringText) {
    TestVM t;
    VM& vm = t.vm;
    Object* h = newOf(vm, kTable);
    // Two String objects with equal text address one entry.
    Str* k1 = vm.newStrUtf8("hp");
    Str* k2 = vm.newStrUtf8("hp");
    // The two keys must be distinct objects, or the shared entry below would prove nothing about
    // matching by text.
    ASSERT_NE(k1, k2);
    EXPECT_EQ(t.call(kTable, kPut, {R(h), R(k1), R(vm.newStrUtf8("10"))}).ref, nullptr);
    // The second put reaches the first entry through equal text and returns the value it replaced.
    Value old = t.call(kTable, kPut, {R(h), R(k2), R(vm.newStrUtf8("20"))});
    EXPECT_EQ(getStrUtf8(old.ref), "10");
    EXPECT_EQ(t.call(kTable, "size:()I", {R(h)}).i, 1);
    Object* first = nullptr;
    // Keeps only the first key seen; with a single entry that is the stored key object, which must
    // still be k1 and not k2.
    static_cast<Hash*>(h)->forEach([&](Object* k, Object*) { first = first ? first : k; });
    EXPECT_EQ(first, k1) << "the first key object stays";
    // A StringBuffer with the same text is not a String: another key.
    SB* sb = static_cast<SB*>(newOf(vm, "java/lang/StringBuffer"));
    // The buffer's text is set directly, without a constructor, so it holds exactly "hp" like the
    // String keys.
    sb->s = u"hp";
    EXPECT_EQ(t.call(kTable, kGet, {R(h), R(sb)}).ref, nullptr);
    EXPECT_EQ(t.call(kTable, "containsKey:(Ljava/lang/Object;)Z", {R(h), R(sb)}).i, 0);
    EXPECT_EQ(t.call(kTable, "containsKey:(Ljava/lang/Object;)Z", {R(h), R(vm.newStrUtf8("hp"))}).i, 1);

    // Game objects whose equals always says yes are still distinct keys,
    // and their equals/hashCode never run (they would make one entry).
    EXPECT_EQ(t.call("LibFixtures", "alwaysEqualKeys:()I").i, 21);
}

TEST(JavaUtil, HashtableKeepsInsertionOrder) {
    TestVM t;
    VM& vm = t.vm;
    Object* h = newOf(vm, kTable);
    // Four keys with value "1", then "b" again with "2"; the expected lists below show a replaced
    // key staying in its slot while a removed and re-added key moves to the end.
    for (const char* k : {"a", "b", "c", "d"}) t.call(kTable, kPut, {R(h), R(vm.newStrUtf8(k)), R(vm.newStrUtf8("1"))});
    t.call(kTable, kPut, {R(h), R(vm.newStrUtf8("b")), R(vm.newStrUtf8("2"))});
    EXPECT_EQ(keysOf(h), (std::vector<std::string>{"a=1", "b=2", "c=1", "d=1"})) << "a replaced value keeps its place";
    EXPECT_EQ(getStrUtf8(t.call(kTable, kRemove, {R(h), R(vm.newStrUtf8("c"))}).ref), "1");
    EXPECT_EQ(keysOf(h), (std::vector<std::string>{"a=1", "b=2", "d=1"}));
    EXPECT_EQ(t.call(kTable, kRemove, {R(h), R(vm.newStrUtf8("c"))}).ref, nullptr);
    t.call(kTable, kPut, {R(h), R(vm.newStrUtf8("c")), R(vm.newStrUtf8("3"))});
    EXPECT_EQ(keysOf(h), (std::vector<std::string>{"a=1", "b=2", "d=1", "c=3"}));
    t.call(kTable, "clear:()V", {R(h)});
    EXPECT_EQ(t.call(kTable, "size:()I", {R(h)}).i, 0);

    // Each call below passes a null key, value or receiver; callCatching returns the thrown
    // exception's text instead of letting it escape.
    const std::string npe = "java.lang.NullPointerException";
    Value k = R(vm.newStrUtf8("k"));
    EXPECT_EQ(t.callCatching(kTable, kPut, {R(h), R(nullptr), k}), npe);
    EXPECT_EQ(t.callCatching(kTable, kPut, {R(h), k, R(nullptr)}), npe);
    EXPECT_EQ(t.callCatching(kTable, kGet, {R(h), R(nullptr)}), npe);
    EXPECT_EQ(t.callCatching(kTable, kRemove, {R(h), R(nullptr)}), npe);
    EXPECT_EQ(t.callCatching(kTable, "containsKey:(Ljava/lang/Object;)Z", {R(h), R(nullptr)}), npe);
    EXPECT_EQ(t.callCatching(kTable, "size:()I", {R(nullptr)}), npe);
    // The refused calls left nothing behind: the table stays as empty as clear left it.
    EXPECT_EQ(static_cast<Hash*>(h)->size(), 0u);
}

// Thousands of keys through growth, removals (and the compactions they
// cause) and a collection: the table answers like a list searched in
// order, and keeps that order.
TEST(JavaUtil, HashtableIndexAgreesWithAnOrderedList) {
    TestVM t;
    VM& vm = t.vm;
    Hash* h = static_cast<Hash*>(newOf(vm, kTable));
    // Rooting the table keeps it and its entries alive through the vm.gc calls that end each
    // round.
    vm.roots.push_back(h);
    std::vector<std::pair<std::string, int>> model;
    // Key text for index i, e.g. i = 2 gives 2 * 7919 = 15838, and 15838 % 10007 = 5831, so
    // "k5831".
    auto text = [](int i) { return "k" + std::to_string(i * 7919 % 10007); };
    // Each round stores its round number as the value of every key, then removes every third index
    // starting at the round number, so round 0 drops 0, 3, 6 and so on, round 1 drops 1, 4, 7 and
    // so on.
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 4000; i++) {
            Str* k = vm.newStrUtf8(text(i));
            Object* old = h->put(k, vm.newStrUtf8(std::to_string(round)));
            auto it = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first == text(i); });
            EXPECT_EQ(old != nullptr, it != model.end()) << text(i);
            // The model appends new keys and updates existing ones in place, mirroring the table's
            // insertion order.
            if (it == model.end()) model.emplace_back(text(i), round);
            else it->second = round;
        }
        for (int i = round; i < 4000; i += 3) {
            Object* gone = h->remove(vm.newStrUtf8(text(i)));
            auto it = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first == text(i); });
            EXPECT_EQ(gone != nullptr, it != model.end()) << text(i);
            if (it != model.end()) model.erase(it);
        }
        // Collection between rounds checks that the index still finds entries after the collector
        // has run.
        vm.gc();
    }
    std::vector<std::string> want, have;
    for (auto& [k, v] : model) want.push_back(k + "=" + std::to_string(v));
    h->forEach([&](Object* k, Object* v) { have.push_back(getStrUtf8(k) + "=" + getStrUtf8(v)); });
    EXPECT_EQ(have, want);
    EXPECT_EQ(h->size(), model.size());
    for (int i = 0; i < 4000; i++) {
        Object* v = h->get(vm.newStrUtf8(text(i)));
        auto it = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first == text(i); });
        // A key absent from both sides shows as "-", so a missing key and a wrong value give
        // different failure texts.
        EXPECT_EQ(v ? getStrUtf8(v) : "-", it != model.end() ? std::to_string(it->second) : "-") << text(i);
    }
    // Identity keys: a StringBuffer is found only as itself.
    Object* sb = newOf(vm, "java/lang/StringBuffer");
    h->put(sb, sb);
    EXPECT_EQ(h->get(sb), sb);
    EXPECT_EQ(h->get(newOf(vm, "java/lang/StringBuffer")), nullptr);
}

TEST(JavaUtil, VectorErrorsAndMessages) {
    TestVM t;
    VM& vm = t.vm;
    Object* v = newOf(vm, kVector);
    Str* a = vm.newStrUtf8("a");
    t.call(kVector, "addElement:(Ljava/lang/Object;)V", {R(v), R(a)});
    // A null element is accepted, and elementAt(1) later returns it.
    t.call(kVector, "addElement:(Ljava/lang/Object;)V", {R(v), R(nullptr)});
    const std::string aioobe = "java.lang.ArrayIndexOutOfBoundsException";
    const char* elementAt = "elementAt:(I)Ljava/lang/Object;";
    // Out-of-range indices, negative ones included, carry the index as the message; setSize(-1)
    // raises the same exception with no message.
    EXPECT_EQ(t.callCatching(kVector, elementAt, {R(v), I(2)}), aioobe + ": 2");
    EXPECT_EQ(t.callCatching(kVector, elementAt, {R(v), I(-1)}), aioobe + ": -1");
    EXPECT_EQ(t.callCatching(kVector, "removeElementAt:(I)V", {R(v), I(5)}), aioobe + ": 5");
    EXPECT_EQ(t.callCatching(kVector, "setSize:(I)V", {R(v), I(-1)}), aioobe);
    EXPECT_EQ(t.call(kVector, elementAt, {R(v), I(1)}).ref, nullptr);

    Object* fresh = newOf(vm, kVector);
    EXPECT_EQ(t.callCatching(kVector, "<init>:(I)V", {R(fresh), I(-1)}), "java.lang.IllegalArgumentException");
    // A capacity is a hint: the largest one must neither fail nor reserve it all.
    t.call(kVector, "<init>:(I)V", {R(fresh), I(0x7fffffff)});
    EXPECT_LT(static_cast<Vec*>(fresh)->items.capacity(), size_t(1) << 20);
    EXPECT_EQ(t.call(kVector, "size:()I", {R(fresh)}).i, 0);
    EXPECT_EQ(t.callCatching(kVector, "firstElement:()Ljava/lang/Object;", {R(fresh)}),
              "java.lang.RuntimeException: NoSuchElementException");

    // removeElement compares by identity, also for strings.
    EXPECT_EQ(t.call(kVector, "removeElement:(Ljava/lang/Object;)Z", {R(v), R(vm.newStrUtf8("a"))}).i, 0);
    EXPECT_EQ(t.call(kVector, "removeElement:(Ljava/lang/Object;)Z", {R(v), R(a)}).i, 1);
    EXPECT_EQ(t.call(kVector, "size:()I", {R(v)}).i, 1);
    // After the removal only the null element remains; growing to 3 pads with nulls.
    t.call(kVector, "setSize:(I)V", {R(v), I(3)});
    EXPECT_EQ(static_cast<Vec*>(v)->items, (std::vector<Object*>{nullptr, nullptr, nullptr}));
}

TEST(JavaUtil, EnumerationIsALiveView) {
    TestVM t;
    VM& vm = t.vm;
    Object* v = newOf(vm, kVector);
    // The enumeration is created on an empty vector before anything is added.
    Object* e = t.call(kVector, "elements:()Ljava/util/Enumeration;", {R(v)}).ref;
    ASSERT_EQ(e->cls->name, "java/util/VectorEnumeration");
    const char* has = "hasMoreElements:()Z";
    const char* next = "nextElement:()Ljava/lang/Object;";
    EXPECT_EQ(t.call("java/util/VectorEnumeration", has, {R(e)}).i, 0);
    Str* x = vm.newStrUtf8("x");
    t.call(kVector, "addElement:(Ljava/lang/Object;)V", {R(v), R(x)});
    EXPECT_EQ(t.call("java/util/VectorEnumeration", has, {R(e)}).i, 1) << "added after the enumeration was made";
    EXPECT_EQ(t.call("java/util/VectorEnumeration", next, {R(e)}).ref, x);
    // The collector reaches the vector through its enumeration alone.
    vm.roots.push_back(e);
    vm.gc();
    EXPECT_TRUE(vm.heap.contains(v));
    EXPECT_TRUE(vm.heap.contains(x));
    // Past the end the enumeration raises java/util/NoSuchElementException,
    // which is no built-in class: without a class file for it, the run stops.
    try {
        t.call("java/util/VectorEnumeration", next, {R(e)});
        ADD_FAILURE() << "nextElement past the end returned";
    } catch (FatalError& err) {
        EXPECT_STREQ(err.what(), "classe não encontrada: java/util/NoSuchElementException");
    }
}

TEST(JavaUtil, RandomFromKnownStates) {
    TestVM t;
    VM& vm = t.vm;
    Rand* r = static_cast<Rand*>(newOf(vm, kRandom));
    auto nextInt = [&]() { return t.call(kRandom, "nextInt:()I", {R(r)}).i; };
    auto nextBounded = [&](int32_t n) { return t.call(kRandom, "nextInt:(I)I", {R(r), I(n)}).i; };

    // Tests write the generator state directly. From state 0, one step gives 0 * kMultiplier + 11
    // = 11, and the value drawn from 11 is 0.
    r->seed = 0;
    EXPECT_EQ(nextInt(), 0);
    EXPECT_EQ(r->seed, 11);
    r->seed = 0;
    // For a power-of-two bound the draw is scaled by the bound, not reduced by remainder, so the
    // zero state gives 0 for bound 16.
    EXPECT_EQ(nextBounded(16), 0);
    // A bound of 1 leaves only 0 to return, whatever the state.
    for (int64_t s : {int64_t(0), int64_t(1), int64_t(12345), int64_t(kMask48)}) {
        r->seed = s;
        EXPECT_EQ(nextBounded(1), 0) << "state " << s;
    }
    // The state is captured so the refused bounds below can be shown to leave it unchanged.
    const int64_t kept = r->seed;
    EXPECT_EQ(t.callCatching(kRandom, "nextInt:(I)I", {R(r), I(0)}), "java.lang.IllegalArgumentException: n must be positive");
    EXPECT_EQ(t.callCatching(kRandom, "nextInt:(I)I", {R(r), I(-3)}), "java.lang.IllegalArgumentException: n must be positive");
    EXPECT_EQ(r->seed, kept) << "a refused bound does not step the generator";

    // The JDK's new Random(42) gives these sequences (taken from the JDK).
    r->seed = scrambled(42);
    for (int32_t v : {-1170105035, 234785527, -1360544799, 205897768}) EXPECT_EQ(nextInt(), v);
    for (int32_t v : {0, 5, 5, 8, 9, 3}) EXPECT_EQ(nextBounded(10), v);
    // A bound near 2^31 rejects about a third of the draws: the loop must
    // step again instead of folding the value.
    uint64_t plain = uint64_t(r->seed);
    // Advances a copy of the state by six plain steps, one per draw; a rejected draw costs an
    // extra step, so the real state must end elsewhere.
    for (int i = 0; i < 6; i++) plain = (plain * kMultiplier + 0xB) & kMask48;
    for (int32_t v : {969067502, 791955276, 819572292, 592164476, 1482678032, 995688456}) EXPECT_EQ(nextBounded(1500000000), v);
    EXPECT_NE(uint64_t(r->seed), plain) << "no draw was rejected; the case does not test the loop";
    // A power-of-two bound again takes no remainder path, continuing from the state the loop left.
    for (int32_t v : {799109, 820932, 1046666, 963985}) EXPECT_EQ(nextBounded(1 << 20), v);

    // A fresh generator starts from the clock, scrambled.
    const uint64_t before = nowMs();
    Rand* fresh = static_cast<Rand*>(newOf(vm, kRandom));
    t.call(kRandom, "<init>:()V", {R(fresh)});
    const uint64_t after = nowMs();
    // The fresh state is the clock XORed with the multiplier and masked to 48 bits, so XORing the
    // multiplier back recovers the clock's low 48 bits for the range check below.
    const uint64_t clock = uint64_t(fresh->seed) ^ kMultiplier;
    EXPECT_GE(clock, before & kMask48);
    EXPECT_LE(clock, after & kMask48);
}
