/*
 * Keeps items in blocks and links them in list order, so an item's place in memory says nothing of
 * its position. A block is one allocation holding its flags, nodes and item bytes; adding takes
 * the first free slot, copies the item there and joins its node to the chain. The cursor, a node
 * with its index, is moved by the iteration calls and by inserting, while appending leaves it
 * alone. Pointers handed out stay valid until the list is cleared or destroyed.
 */
#include "engine/core/list.h"

#include <cstring>

#include "engine/core/memory.h"

xcList::xcList(uint16_t itemSize, uint16_t itemsPerBlock)
    : itemSize_(itemSize), perBlock_(itemsPerBlock ? itemsPerBlock : 1) {
    // If this allocation fails, first_ stays null and every later add returns null.
    first_ = newBlock();
}

xcList::~xcList() {
    for (Block* b = first_; b;) {
        Block* next = b->next;
        xFreeMem(b);
        b = next;
    }
}

xcList::Block* xcList::newBlock() {
    // One allocation: header, in-use flags, nodes, items.
    uint32_t bytes = uint32_t(sizeof(Block)) + perBlock_ * uint32_t(sizeof(int32_t) + sizeof(Node) + itemSize_);
    auto* raw = static_cast<uint8_t*>(xAllocMem(bytes));
    if (!raw) return nullptr;
    // Zeroing marks all slots free, which allocNode relies on.
    std::memset(raw, 0, bytes);
    auto* b = reinterpret_cast<Block*>(raw);
    b->slots = perBlock_;
    b->next = nullptr;
    b->inUse = reinterpret_cast<int32_t*>(raw + sizeof(Block));
    b->nodes = reinterpret_cast<Node*>(raw + sizeof(Block) + perBlock_ * sizeof(int32_t));
    b->items = raw + sizeof(Block) + perBlock_ * (sizeof(int32_t) + sizeof(Node));
    return b;
}

xcList::Node* xcList::allocNode() {
    if (!first_) return nullptr;
    Block* last = first_;
    for (Block* b = first_; b; b = b->next) {
        last = b;
        for (int32_t i = 0; i < b->slots; ++i) {
            if (!b->inUse[i]) {
                b->inUse[i] = 1;
                Node* n = &b->nodes[i];
                n->item = b->items + size_t(i) * itemSize_;
                n->inUse = &b->inUse[i];
                return n;
            }
        }
    }
    // All blocks are full: chain a new one at the end and take its first slot, known to be free.
    Block* b = newBlock();
    if (!b) return nullptr;
    last->next = b;
    b->inUse[0] = 1;
    Node* n = &b->nodes[0];
    n->item = b->items;
    n->inUse = &b->inUse[0];
    return n;
}

xcList::Node* xcList::nodeAt(int32_t index) const {
    Node* n = head_;
    for (int32_t i = 0; n && i < index; ++i) n = n->next;
    return n;
}

void* xcList::xFirst(int32_t step) {
    step_ = step;
    current_ = head_;
    index_ = 0;
    return current_ ? current_->item : nullptr;
}

void* xcList::xLast(int32_t step) {
    step_ = step;
    current_ = tail_;
    index_ = count_ ? int16_t(count_ - 1) : 0;
    return current_ ? current_->item : nullptr;
}

// With the cursor on item 1, xPrev(3) returns null and leaves the index at 0; further steps stay
// null until the cursor is set again.
void* xcList::xPrev(int32_t n) {
    for (int32_t i = 0; i < n && current_; ++i) current_ = current_->prev;
    int32_t idx = index_ - n;
    index_ = int16_t(idx < 0 ? 0 : idx);
    return current_ ? current_->item : nullptr;
}

void* xcList::xNext(int32_t n) {
    for (int32_t i = 0; i < n && current_; ++i) current_ = current_->next;
    int32_t idx = index_ + n;
    int32_t top = count_ ? count_ - 1 : 0;
    index_ = int16_t(idx > top ? top : idx);
    return current_ ? current_->item : nullptr;
}

// Positions are clamped: in a list of 3, xGoTo(9) lands on index 2.
void* xcList::xGoTo(int32_t index) {
    if (!count_) {
        current_ = nullptr;
        index_ = 0;
        return nullptr;
    }
    if (index < 0) index = 0;
    if (index > count_ - 1) index = count_ - 1;
    current_ = nodeAt(index);
    index_ = int16_t(index);
    return current_ ? current_->item : nullptr;
}

void* xcList::xAdd(const void* item) {
    // count_ is 16 bits wide; one more item would wrap it to 0 and make a full list look empty.
    if (count_ == 0xFFFF) return nullptr;
    Node* n = allocNode();
    if (!n) return nullptr;
    std::memcpy(n->item, item, itemSize_);
    n->prev = tail_;
    n->next = nullptr;
    if (tail_) tail_->next = n;
    else head_ = n;
    tail_ = n;
    ++count_;
    return n->item;
}

void* xcList::xInsert(const void* item, int32_t position, int after) {
    if (count_ == 0) {
        void* p = xAdd(item);
        current_ = tail_;
        index_ = 0;
        return p;
    }
    if (count_ == 0xFFFF) return nullptr;
    if (position < 0) position = 0;
    if (position > count_ - 1) position = count_ - 1;
    Node* at = nodeAt(position);
    Node* n = allocNode();
    if (!n || !at) return nullptr;
    std::memcpy(n->item, item, itemSize_);
    // With A B C and position 1, `after` puts the new node between B and C at index 2; otherwise
    // it goes between A and B at index 1.
    if (after) {
        n->prev = at;
        n->next = at->next;
        if (at->next) at->next->prev = n;
        else tail_ = n;
        at->next = n;
    } else {
        n->next = at;
        n->prev = at->prev;
        if (at->prev) at->prev->next = n;
        else head_ = n;
        at->prev = n;
    }
    ++count_;
    current_ = n;
    index_ = int16_t(after ? position + 1 : position);
    return n->item;
}

void xcList::xClear() {
    if (!first_) return;
    for (Block* b = first_->next; b;) {
        Block* next = b->next;
        xFreeMem(b);
        b = next;
    }
    // The first block is kept and its flags are reset, so refilling needs no allocation until it
    // is full.
    first_->next = nullptr;
    std::memset(first_->inUse, 0, sizeof(int32_t) * size_t(first_->slots));
    head_ = tail_ = current_ = nullptr;
    count_ = 0;
    index_ = 0;
}

int xcList::xBlockCount() const {
    int n = 0;
    for (Block* b = first_; b; b = b->next) ++n;
    return n;
}
