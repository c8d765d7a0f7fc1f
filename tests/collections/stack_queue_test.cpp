// Stack and Queue: order, the ring's growth and wrap-around, value semantics.
#include <gtest/gtest.h>

#include <string>

#include "collections/queue.h"
#include "collections/stack.h"
#include "counted.h"
#include "internals.h"

using detail::CollectionInspector;

namespace {

::testing::AssertionResult ringIsSound(const Queue<int>& q) {
    CollectionInspector::Ring r = CollectionInspector::ring(q);
    if (r.ringSize != r.capacity) return ::testing::AssertionFailure() << "ring size " << r.ringSize;
    // One slot stays free, so equal head and tail can only mean an empty ring, never a full one.
    if (r.count > r.capacity - 1) return ::testing::AssertionFailure() << "no free slot";
    // The tail follows from the other values: head 7 and count 5 in a ring of 10 put it at slot 2.
    if (r.tail != (r.head + r.count) % r.capacity) return ::testing::AssertionFailure() << "tail " << r.tail;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Stack, PopsInReverseOrderAndPeekLeavesTheTop) {
    Stack<std::string> s;
    EXPECT_TRUE(s.isEmpty());
    for (const char* x : {"a", "b", "c"}) s.push(x);
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(s.peek(), "c");
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(s.pop(), "c");
    EXPECT_EQ(s.pop(), "b");
    EXPECT_EQ(s.peek(), "a");
    EXPECT_EQ(s.pop(), "a");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_THROW(s.pop(), ErrorException);
}

TEST(Stack, CopiesAreIndependent) {
    Stack<int> s;
    for (int i = 0; i < 150; i++) s.push(i);
    Stack<int> copy(s);
    Stack<int> assigned;
    assigned = s;
    // A pop and a push leave the size at 150, so shared storage would show only in the top value,
    // -1 in place of 149.
    s.pop();
    s.push(-1);
    EXPECT_EQ(copy.peek(), 149);
    EXPECT_EQ(assigned.size(), 150);
    for (int i = 149; i >= 0; i--) ASSERT_EQ(copy.pop(), i);
}

TEST(Queue, KeepsOrderAcrossTwoGrowthsAndWrapAround) {
    Queue<int> q;
    // Move head away from slot 0 first so that growth has to unwrap the ring.
    for (int i = 0; i < 7; i++) q.enqueue(-i);
    // Head now stands at slot 7 of 10. The values 1 to 3 go to slots 7 to 9 and 4 to 9 wrap to
    // slots 0 to 5, so the first growth meets a split ring.
    for (int i = 0; i < 7; i++) ASSERT_EQ(q.dequeue(), -i);
    for (int i = 1; i <= 25; i++) {
        q.enqueue(i);
        ASSERT_TRUE(ringIsSound(q));
    }
    // A ring holds one element less than its capacity, so it grows from 10 to 20 with the tenth
    // element and from 20 to 40 with the twentieth.
    EXPECT_EQ(CollectionInspector::ring(q).capacity, 40);
    for (int i = 1; i <= 25; i++) {
        ASSERT_FALSE(q.isEmpty());
        ASSERT_EQ(q.dequeue(), i);
        ASSERT_TRUE(ringIsSound(q));
    }
    EXPECT_TRUE(q.isEmpty());
}

TEST(Queue, GrowsWhenTheTenthElementArrives) {
    Queue<int> q;
    // Five elements in and out leave head at slot 5, so the nine elements of the first row already
    // wrap around.
    for (int i = 0; i < 5; i++) q.enqueue(i);
    for (int i = 0; i < 5; i++) q.dequeue();
    struct Step {
        int queued;
        int capacity;
    };
    // The rows come in pairs, the last count that fits and the first that forces a growth. The
    // count of queued elements carries over from row to row, so each row adds only the difference.
    const Step steps[] = {{9, 10}, {10, 20}, {19, 20}, {20, 40}};
    int queued = 0;
    for (const Step& step : steps) {
        while (queued < step.queued) q.enqueue(100 + queued++);
        SCOPED_TRACE(step.queued);
        EXPECT_EQ(CollectionInspector::ring(q).capacity, step.capacity);
        EXPECT_EQ(CollectionInspector::ring(q).count, step.queued);
        EXPECT_TRUE(ringIsSound(q));
    }
    for (int i = 0; i < queued; i++) ASSERT_EQ(q.dequeue(), 100 + i);
}

TEST(Queue, ClearEmptiesAndResetsTheRing) {
    Queue<int> q;
    // Thirty elements need a capacity of 40, so clear has to go back to a ring of 10 and not just
    // set the count to zero.
    for (int i = 0; i < 30; i++) q.enqueue(i);
    q.dequeue();
    q.clear();
    EXPECT_TRUE(q.isEmpty());
    CollectionInspector::Ring r = CollectionInspector::ring(q);
    EXPECT_EQ(r.capacity, 10);
    EXPECT_EQ(r.ringSize, 10);
    EXPECT_EQ(r.head, 0);
    EXPECT_EQ(r.tail, 0);
    EXPECT_THROW(q.dequeue(), ErrorException);
    // The ring must still be usable after both the reset and the failed dequeue.
    q.enqueue(4);
    EXPECT_EQ(q.dequeue(), 4);
}

TEST(Queue, EverySlotIsAConstructedElementAndAllAreReleased) {
    Counted::reset();
    {
        Queue<Counted> q;
        EXPECT_GE(Counted::tally().live, 10);
        // Twelve elements take the queue past its first growth, so the elements of the replaced
        // ring have to be released as well as those of the final rings.
        for (int i = 0; i < 12; i++) q.enqueue(Counted(i));
        Queue<Counted> copy(q);
        for (int i = 0; i < 12; i++) ASSERT_EQ(q.dequeue().value, i);
        for (int i = 0; i < 12; i++) ASSERT_EQ(copy.dequeue().value, i);
    }
    EXPECT_EQ(Counted::tally().live, 0);
}

TEST(Queue, CopiesAreIndependent) {
    Queue<int> q;
    for (int i = 0; i < 5; i++) q.enqueue(i);
    Queue<int> copy = q;
    q.dequeue();
    // The queue is back at five elements, so sharing would show in the values and not in the
    // count.
    q.enqueue(99);
    for (int i = 0; i < 5; i++) ASSERT_EQ(copy.dequeue(), i);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(q.dequeue(), 1);
}
