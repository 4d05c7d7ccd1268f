// CPtrList: a doubly linked list of untyped pointers, walked by POSITION. The list never deletes
// what the pointers point to.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/Position.h"

class CPtrList : public CObject {
public:
    CPtrList() = default;
    ~CPtrList() override;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The head and tail of an empty list, and a null POSITION where an element is needed, throw
    // std::out_of_range.
    void*& GetHead();
    void* GetHead() const;
    void*& GetTail();
    void* GetTail() const;
    void* RemoveHead();
    void* RemoveTail();
    POSITION AddHead(void* element);
    POSITION AddTail(void* element);
    void AddHead(const CPtrList* list);
    void AddTail(const CPtrList* list);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Return the element at pos and move pos on; pos becomes nullptr past the end.
    void*& GetNext(POSITION& pos);
    void* GetNext(POSITION& pos) const;
    void*& GetPrev(POSITION& pos);
    void* GetPrev(POSITION& pos) const;
    void*& GetAt(POSITION pos);
    void* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, void* element);
    void RemoveAt(POSITION pos);
    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION pos, void* element);
    POSITION InsertAfter(POSITION pos, void* element);

    // The first position holding value after startAfter (from the head when null), or nullptr.
    POSITION Find(void* value, POSITION startAfter = nullptr) const;
    // The position of the element with that index from the head, or nullptr.
    POSITION FindIndex(int index) const;

private:
    struct Node;

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};
