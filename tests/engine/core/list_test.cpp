/*
 * Checks a list that copies fixed-size elements into blocks and walks them with a cursor kept
 * inside the list. The tests add or insert by address, then move the cursor and compare what it
 * points to. Because the cursor belongs to the list, a full walk by the helper below leaves it at
 * the tail, and later relative moves start from wherever the last call put it.
 */
#include <vector>

#include "engine/core/list.h"
#include "tests/support/test_env.h"

namespace {

std::vector<int> contents(xcList& l) {
    std::vector<int> out;
    for (int* p = static_cast<int*>(l.xFirst(0)); p; p = static_cast<int*>(l.xNext(1))) out.push_back(*p);
    return out;
}

TEST(List, GrowsByBlocksAndClearsToOne) {
    xcList l(sizeof(void*), 50);
    for (int i = 0; i < 51; ++i) {
        // The first value stored is itself a null pointer, so success is judged by what xAdd
        // returns.
        void* p = reinterpret_cast<void*>(intptr_t(i));
        ASSERT_NE(l.xAdd(&p), nullptr);
    }
    EXPECT_EQ(l.xCount(), 51);
    EXPECT_EQ(l.xBlockCount(), 2);
    l.xClear();
    EXPECT_EQ(l.xCount(), 0);
    EXPECT_EQ(l.xBlockCount(), 1);
    EXPECT_EQ(l.xFirst(0), nullptr);
    void* v = nullptr;
    l.xAdd(&v);
    EXPECT_EQ(l.xBlockCount(), 1) << "the kept block is reused";
}

TEST(List, CursorMovesAndClamps) {
    xcList l(sizeof(int), 4);
    for (int i = 0; i < 10; ++i) l.xAdd(&i);
    EXPECT_EQ(contents(l), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    EXPECT_EQ(*static_cast<int*>(l.xLast(0)), 9);
    EXPECT_EQ(l.xNext(1), nullptr) << "past the tail";
    EXPECT_EQ(l.xCurrentIndex(), 9);
    EXPECT_EQ(*static_cast<int*>(l.xGoTo(-5)), 0);
    EXPECT_EQ(*static_cast<int*>(l.xGoTo(13)), 9);
    EXPECT_EQ(*static_cast<int*>(l.xGoTo(4)), 4);
    EXPECT_EQ(*static_cast<int*>(l.xBack(3)), 1);
    EXPECT_EQ(l.xCurrentIndex(), 1);
    // Five back from index 1 falls before the head: the result is null, yet the cursor still moves
    // to 0.
    EXPECT_EQ(l.xPrev(5), nullptr);
    EXPECT_EQ(l.xCurrentIndex(), 0);
    l.xGoTo(2);
    EXPECT_EQ(*static_cast<int*>(l.xForward(2)), 4);
}

TEST(List, InsertBeforeAndAfter) {
    // Two elements per block make the five values span blocks. The last argument of xInsert picks
    // before (0) or after (1) the index.
    xcList l(sizeof(int), 2);
    int v = 1;
    l.xInsert(&v, 0, 0);  // into an empty list
    v = 3;
    l.xAdd(&v);
    v = 2;
    l.xInsert(&v, 0, 1);  // after the first
    EXPECT_EQ(l.xCurrentIndex(), 1);
    v = 0;
    l.xInsert(&v, -4, 0);  // clamped to the head
    v = 4;
    l.xInsert(&v, 99, 1);  // clamped to the tail
    EXPECT_EQ(contents(l), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(*static_cast<int*>(l.xLast(0)), 4);
    EXPECT_EQ(*static_cast<int*>(l.xPrev(1)), 3) << "back links hold after inserts";
}

}  // namespace
