// Installs one process-wide object for a scope and puts the previous one back when the scope
// ends, however it ends. Each accessor pair offers an overload
//     T* InstallGlobal(T* object);   // installs object, returns the previous one
// next to its Get and Set functions, found by argument-dependent lookup.
//
//     ScopedInstall<MsgMgr> messages;                 // a fresh one, owned by the scope
//     ScopedInstall<KelCartMgr> manager(&mine);       // one that lives elsewhere
//     ScopedInstall<KindMaker> kinds(std::make_unique<KindRegistry>());  // owned, a subclass
#pragma once
#include <memory>
#include <utility>

template <class T>
class ScopedInstall {
public:
    ScopedInstall() : ScopedInstall(std::make_unique<T>()) {}
    explicit ScopedInstall(T* object) : m_object(object), m_previous(InstallGlobal(object)) {}
    explicit ScopedInstall(std::unique_ptr<T> owned)
        : m_owned(std::move(owned)), m_object(m_owned.get()), m_previous(InstallGlobal(m_object)) {}
    ~ScopedInstall() { InstallGlobal(m_previous); }  // before the owned object goes
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

    T* Get() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }

private:
    std::unique_ptr<T> m_owned;
    T* m_object;
    T* m_previous;
};
