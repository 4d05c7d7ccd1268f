/*
 * Keeps untyped pointers in a doubly linked chain of heap nodes and hands out each node's address,
 * disguised as a POSITION, as the caller's place in it. Null marks both ends of the chain and an
 * empty list, and turning a null POSITION back into a node throws. Adding, inserting and removing
 * must leave the links, m_head, m_tail and m_count in step, because walks trust the links while
 * FindIndex and the list-joining calls trust the count.
 */
#include "platform/mfc/PtrList.h"

#include <stdexcept>

// The field order matters: the inserting methods fill a node by position, as next, prev, data.
struct CPtrList::Node {
    Node* next;
    Node* prev;
    void* data;
};

namespace {

// A template because Node is private to CPtrList and can't be named out here; the members pass it
// in. Only null is caught, so a POSITION must not be used after its element is removed.
template <class Node> Node* NodeOf(POSITION pos) {
    if (!pos)
        throw std::out_of_range("CPtrList: null POSITION");
    return reinterpret_cast<Node*>(pos);
}

template <class Node> POSITION PositionOf(Node* node) {
    return reinterpret_cast<POSITION>(node);
}

} // namespace

CPtrList::~CPtrList() {
    RemoveAll();
}

// The next link is read before the node is deleted, since it lives in that node.
void CPtrList::RemoveAll() {
    for (Node* node = m_head; node;) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

void*& CPtrList::GetHead() {
    return NodeOf<Node>(GetHeadPosition())->data;
}
void* CPtrList::GetHead() const {
    return NodeOf<Node>(GetHeadPosition())->data;
}
void*& CPtrList::GetTail() {
    return NodeOf<Node>(GetTailPosition())->data;
}
void* CPtrList::GetTail() const {
    return NodeOf<Node>(GetTailPosition())->data;
}

// On an empty list GetHead throws before anything changes.
void* CPtrList::RemoveHead() {
    void* element = GetHead();
    RemoveAt(GetHeadPosition());
    return element;
}

void* CPtrList::RemoveTail() {
    void* element = GetTail();
    RemoveAt(GetTailPosition());
    return element;
}

POSITION CPtrList::AddHead(void* element) {
    Node* node = new Node{m_head, nullptr, element};
    if (m_head)
        m_head->prev = node;
    else
        m_tail = node;
    m_head = node;
    ++m_count;
    return PositionOf(node);
}

POSITION CPtrList::AddTail(void* element) {
    Node* node = new Node{nullptr, m_tail, element};
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return PositionOf(node);
}

void CPtrList::AddHead(const CPtrList* list) {
    // Backwards, so the other list keeps its order in front of ours; safe when list is this.
    Node* node = list->m_tail;
    // The count is taken once, before the first insertion. Adding A B to itself makes two
    // insertions and gives A B A B; walking until null instead would run on into the new nodes.
    for (int left = list->m_count; left > 0; --left, node = node->prev)
        AddHead(node->data);
}

void CPtrList::AddTail(const CPtrList* list) {
    Node* node = list->m_head;
    for (int left = list->m_count; left > 0; --left, node = node->next)
        AddTail(node->data);
}

POSITION CPtrList::GetHeadPosition() const {
    return PositionOf(m_head);
}
POSITION CPtrList::GetTailPosition() const {
    return PositionOf(m_tail);
}

// Moves pos on before returning, so the caller may remove the element just returned and continue.
void*& CPtrList::GetNext(POSITION& pos) {
    Node* node = NodeOf<Node>(pos);
    pos = PositionOf(node->next);
    return node->data;
}

void* CPtrList::GetNext(POSITION& pos) const {
    Node* node = NodeOf<Node>(pos);
    pos = PositionOf(node->next);
    return node->data;
}

void*& CPtrList::GetPrev(POSITION& pos) {
    Node* node = NodeOf<Node>(pos);
    pos = PositionOf(node->prev);
    return node->data;
}

void* CPtrList::GetPrev(POSITION& pos) const {
    Node* node = NodeOf<Node>(pos);
    pos = PositionOf(node->prev);
    return node->data;
}

void*& CPtrList::GetAt(POSITION pos) {
    return NodeOf<Node>(pos)->data;
}
void* CPtrList::GetAt(POSITION pos) const {
    return NodeOf<Node>(pos)->data;
}
void CPtrList::SetAt(POSITION pos, void* element) {
    NodeOf<Node>(pos)->data = element;
}

void CPtrList::RemoveAt(POSITION pos) {
    // A missing neighbour means the node is at an end, so m_head or m_tail is relinked instead;
    // removing the sole element sets both to null.
    Node* node = NodeOf<Node>(pos);
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

// Head insertions go through AddHead, so the code below has a node on both sides and leaves m_head
// and m_tail alone.
POSITION CPtrList::InsertBefore(POSITION pos, void* element) {
    if (!pos)
        return AddHead(element);
    Node* next = NodeOf<Node>(pos);
    if (!next->prev)
        return AddHead(element);
    Node* node = new Node{next, next->prev, element};
    next->prev->next = node;
    next->prev = node;
    ++m_count;
    return PositionOf(node);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* element) {
    if (!pos)
        return AddTail(element);
    Node* prev = NodeOf<Node>(pos);
    if (!prev->next)
        return AddTail(element);
    Node* node = new Node{prev->next, prev, element};
    prev->next->prev = node;
    prev->next = node;
    ++m_count;
    return PositionOf(node);
}

// The search starts after startAfter, so passing the last hit finds the next one. Addresses are
// compared, not what they point to.
POSITION CPtrList::Find(void* value, POSITION startAfter) const {
    Node* node = startAfter ? NodeOf<Node>(startAfter)->next : m_head;
    for (; node; node = node->next) {
        if (node->data == value)
            return PositionOf(node);
    }
    return nullptr;
}

POSITION CPtrList::FindIndex(int index) const {
    if (index < 0 || index >= m_count)
        return nullptr;
    Node* node = m_head;
    while (index-- > 0)
        node = node->next;
    return PositionOf(node);
}
