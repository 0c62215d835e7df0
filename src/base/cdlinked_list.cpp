/*
 * Walks and edits the list through a cursor and the link before it, which move as a pair so that
 * RemoveCurrent can unlink without a search. Removal already leaves the cursor on the following
 * link, so a loop that then calls Next skips one.
 */
#include "base/cdlinked_list.h"

CDLinked_List::~CDLinked_List() {
    while (m_head) {
        CDLink* next = m_head->m_next;
        delete m_head;
        m_head = next;
    }
}

void CDLinked_List::AddHead(void* data) {
    m_head = new CDLink(m_head, data);
    m_cursor = m_head;
    m_before = nullptr;
    ++m_count;
}

CDLink* CDLinked_List::First() {
    m_cursor = m_head;
    m_before = nullptr;
    return m_cursor;
}

CDLink* CDLinked_List::Next() {
    m_before = m_cursor;
    if (m_cursor) m_cursor = m_cursor->m_next;
    return m_cursor;
}

CDLink* CDLinked_List::Last() {
    First();
    while (m_cursor && m_cursor->m_next) Next();
    return m_cursor;
}

void CDLinked_List::RemoveCurrent() {
    if (m_cursor == nullptr) return;
    CDLink* gone = m_cursor;
    if (m_before) m_before->m_next = gone->m_next; else m_head = gone->m_next;
    m_cursor = gone->m_next;
    delete gone;
    --m_count;
}
