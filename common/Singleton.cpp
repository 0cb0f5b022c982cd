/*
 * Keeps one shared instance per type in a map behind a single lock. Look-up and storing are
 * separate steps, so that an instance is made between them with the lock free; storeIfAbsent then
 * settles which one stays. Callers get shared pointers, so an instance taken out of the map lives
 * on while someone still holds it.
 */
#include "common/Singleton.h"

#include <map>
#include <mutex>

namespace qv {

namespace {

struct Registry {
    std::mutex lock;
    std::unique_ptr<std::map<std::type_index, std::shared_ptr<Singleton>>> instances;
};

Registry& registry() {
    static auto* shared = new Registry;  // leaked on purpose: instances may outlive static destruction
    return *shared;
}

}  // namespace

std::shared_ptr<Singleton> Singleton::find(std::type_index type) {
    Registry& all = registry();
    std::lock_guard guard(all.lock);
    if (!all.instances) return nullptr;
    const auto it = all.instances->find(type);
    return it == all.instances->end() ? nullptr : it->second;
}

std::shared_ptr<Singleton> Singleton::storeIfAbsent(std::type_index type, std::shared_ptr<Singleton> made) {
    Registry& all = registry();
    std::lock_guard guard(all.lock);
    if (!all.instances) all.instances = std::make_unique<std::map<std::type_index, std::shared_ptr<Singleton>>>();
    // When two threads have each made an instance, try_emplace keeps the first one stored and both
    // callers get it.
    return all.instances->try_emplace(type, std::move(made)).first->second;
}

void Singleton::remove(std::type_index type) {
    // Must be declared before the guard: locals end in reverse order, and an instance's destructor
    // that came back to the registry under the lock would block on it.
    std::shared_ptr<Singleton> removed;  // released after the lock
    Registry& all = registry();
    std::lock_guard guard(all.lock);
    if (!all.instances) return;
    const auto it = all.instances->find(type);
    if (it == all.instances->end()) return;
    removed = std::move(it->second);
    all.instances->erase(it);
}

void Singleton::destroyAllSingletons() {
    std::unique_ptr<std::map<std::type_index, std::shared_ptr<Singleton>>> dropped;  // released after the lock
    Registry& all = registry();
    std::lock_guard guard(all.lock);
    dropped = std::move(all.instances);
}

}  // namespace qv
