// A short singly linked list of pointers it does not own, with one built-in cursor. New
// entries go in at the head, so a walk reads newest first.
#pragma once
#include "platform/core.h"

class CDLink {
public:
    CDLink(CDLink* next, void* data) : m_next(next), m_data(data) {}
    CDLink* GetNext() const { return m_next; }
    void* GetData() const { return m_data; }

private:
    friend class CDLinked_List;
    CDLink* m_next;
    void* m_data;
};

class CDLinked_List {
public:
    CDLinked_List() = default;
    // Frees the links still held, never the data.
    ~CDLinked_List();
    CDLinked_List(const CDLinked_List&) = delete;
    CDLinked_List& operator=(const CDLinked_List&) = delete;

    // The new head becomes the cursor.
    void AddHead(void* data);

    CDLink* First();
    CDLink* Next();
    CDLink* Last();
    void* GetFirst() { return DataOf(First()); }
    void* GetNext() { return DataOf(Next()); }
    void* GetLast() { return DataOf(Last()); }

    // Unlinks the cursor's link (not its data); the cursor moves to the following link.
    void RemoveCurrent();

    u32 Count() const { return m_count; }

private:
    static void* DataOf(CDLink* link) { return link ? link->m_data : nullptr; }

    u32 m_count = 0;
    CDLink* m_head = nullptr;
    CDLink* m_cursor = nullptr;
    CDLink* m_before = nullptr;
};
