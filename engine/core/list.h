// The engine's one container: an ordered, doubly linked list of fixed-size
// items copied in by value, with nodes and items taken from blocks that are
// allocated a block at a time, and a built-in cursor for iteration:
//     for (T* p = (T*)l.xFirst(0); p; p = (T*)l.xNext(1)) ...
// Lists only grow until they are cleared.
#pragma once
#include <cstdint>

class xcList {
public:
    xcList(uint16_t itemSize, uint16_t itemsPerBlock);
    virtual ~xcList();
    xcList(const xcList&) = delete;
    xcList& operator=(const xcList&) = delete;

    virtual void* xFirst(int32_t step);
    virtual void* xLast(int32_t step);
    virtual void* xPrev(int32_t n);
    virtual void* xNext(int32_t n);
    virtual void* xForward(int32_t n) { return xNext(n); }
    virtual void* xBack(int32_t n) { return xPrev(n); }
    virtual void* xGoTo(int32_t index);
    virtual uint16_t xCount() const { return count_; }

    // Appends a copy of the item; null when no memory could be had.
    void* xAdd(const void* item);
    // Inserts before (or, with `after`, after) the node at the clamped
    // position; the new node becomes current.
    void* xInsert(const void* item, int32_t position, int after);
    void xClear();
    int16_t xCurrentIndex() const { return index_; }
    // Blocks in use (tests).
    int xBlockCount() const;

private:
    struct Node {
        Node* prev;
        Node* next;
        void* item;
        int32_t* inUse;
    };
    struct Block {
        int32_t slots;
        Block* next;
        uint8_t* items;
        int32_t* inUse;
        Node* nodes;
    };
    Block* newBlock();
    Node* allocNode();
    Node* nodeAt(int32_t index) const;

    int32_t step_ = 0;
    int16_t index_ = 0;
    Node* current_ = nullptr;
    Block* first_ = nullptr;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    uint16_t itemSize_;
    uint16_t perBlock_;
    uint16_t count_ = 0;
};
