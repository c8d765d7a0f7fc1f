// Vector and Queue at the int limits. The element type is one empty byte
// whose arrays are mapped but never touched, so billions of slots cost no
// memory; only the steps of filling them cost time, which is why these run
// in optimised builds only.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <climits>
#include <cstddef>
#include <map>
#include <new>

#include "collections/queue.h"
#include "collections/vector.h"
#include "internals.h"
#include "support/errorof.h"

using detail::CollectionInspector;

namespace {

struct Byte {
    static std::map<void*, std::size_t>& mapped() {
        static std::map<void*, std::size_t> sizes;
        return sizes;
    }
    static void* operator new[](std::size_t bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        mapped()[p] = bytes;
        return p;
    }
    static void operator delete[](void* p) {
        if (p == nullptr) return;
        munmap(p, mapped()[p]);
        mapped().erase(p);
    }
};

static_assert(sizeof(Byte) == 1, "one byte a slot");

class AtTheIntLimit : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "billions of steps: optimised builds only";
#endif
    }
};

}  // namespace

// 1 677 721 600 is 100 doubled 24 times: doubling it once more passes INT_MAX.
TEST_F(AtTheIntLimit, VectorGrowsPastHalfOfIntMaxToIntMaxSlots) {
    Vector<Byte> v(1677721600, Byte());
    v.add(Byte());
    EXPECT_EQ(v.size(), 1677721601);
    EXPECT_EQ(CollectionInspector::capacity(v), INT_MAX);
}

TEST_F(AtTheIntLimit, VectorStopsAtIntMaxElementsWithAClearError) {
    Vector<Byte> v(INT_MAX - 1, Byte());
    v.add(Byte());
    ASSERT_EQ(v.size(), INT_MAX);
    EXPECT_EQ(errorOf([&] { v.add(Byte()); }), "insert: Vector cannot hold more elements");
    EXPECT_EQ(errorOf([&] { v.insert(0, Byte()); }), "insert: Vector cannot hold more elements");
    EXPECT_EQ(v.size(), INT_MAX);
    // A copy of a full vector has no room for its hundred spare slots.
    Vector<Byte> copy(v);
    EXPECT_EQ(copy.size(), INT_MAX);
    EXPECT_EQ(CollectionInspector::capacity(copy), INT_MAX);
}

// The ring doubles from 10 * 2^27 slots past INT_MAX, then stops at INT_MAX
// slots, which hold INT_MAX - 1 elements.
TEST_F(AtTheIntLimit, QueueGrowsToIntMaxSlotsThenStopsWithAClearError) {
    Queue<Byte> q;
    long long enqueued = 0;
    while (enqueued < 1342177280LL) {
        q.enqueue(Byte());
        enqueued++;
    }
    EXPECT_EQ(CollectionInspector::ring(q).capacity, INT_MAX);
    while (enqueued < INT_MAX - 1LL) {
        q.enqueue(Byte());
        enqueued++;
    }
    EXPECT_EQ(errorOf([&] { q.enqueue(Byte()); }), "enqueue: Queue cannot hold more elements");
    CollectionInspector::Ring r = CollectionInspector::ring(q);
    EXPECT_EQ(r.count, INT_MAX - 1);
    EXPECT_EQ(r.tail, INT_MAX - 1);
    q.dequeue();
    q.enqueue(Byte());
    EXPECT_EQ(CollectionInspector::ring(q).tail, 0);
}
