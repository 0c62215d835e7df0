/*
 * Pins a container's node while its element is published, and passes newly built elements to their
 * container. Acquire and Release keep at most one pin per object, however often they are called. A
 * creator holds one pending block at a time: Create stores it, the caller constructs in it, and
 * Commit or InsertAt hands it over and forgets it.
 */
#include "base/lock.h"

#include "base/navigator.h"

Lock::Lock(const Navigator& nav)
    : m_owner(nav.GetContainer() ? nav.GetContainer()->GetOwner() : nullptr),
      m_elemento(nav.GetElement()), m_nodo(nav.GetCurrentNode()) {
    if (m_elemento == nullptr) m_nodo = nullptr;  // nothing to publish, nothing to pin
    Acquire();
}

Lock::Lock(void* owner, void* element) : m_owner(owner), m_elemento(element) { Acquire(); }

void* Lock::Acquire() {
    if (!m_fissato && m_nodo) {
        m_nodo->AddLock();
        m_fissato = true;
    }
    m_pubblicato = m_elemento;
    return m_pubblicato;
}

void Lock::Release() {
    if (m_fissato && m_nodo) m_nodo->ReleaseLock();
    m_fissato = false;
    m_pubblicato = nullptr;
}

Creator::Creator(Container& target) : Lock(target.GetOwner(), nullptr), m_target(&target) {}

Creator::~Creator() { Commit(); }

void* Creator::Create(std::size_t size) {
    Commit();
    void* block = m_target->NewElementStorage(size);
    if (block == nullptr) return nullptr;
    m_elemento = block;
    Acquire();
    return block;
}

void Creator::Commit() {
    if (m_elemento == nullptr) return;
    m_target->Add(m_elemento, m_elemento);
    Release();
    m_elemento = nullptr;
}

bool Creator::InsertAt(u32 index) {
    if (m_elemento == nullptr) return false;
    bool ok = m_target->InsertAt(m_elemento, m_elemento, index);
    Release();
    m_elemento = nullptr;
    return ok;
}

// Being noexcept, a null from Create makes the new expression skip the constructor and yield null.
void* operator new(std::size_t size, Creator& creator) noexcept { return creator.Create(size); }

void operator delete(void*, Creator&) noexcept {}
