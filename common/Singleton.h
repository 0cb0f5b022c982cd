#pragma once
// A registry that gives each class derived from Singleton exactly one lazily made instance:
// Singleton::instance<Dialog>() makes a Dialog on first use and answers the same one until it
// is destroyed; every subclass has its own entry. The registry is made on first use;
// destroyAllSingletons() empties and drops it.
//
// Thread-safe (one lock around the registry, never held while an instance is made).

#include <memory>
#include <type_traits>
#include <typeindex>

namespace qv {

class Singleton {
public:
    virtual ~Singleton() = default;

    template <class T>
    static std::shared_ptr<T> instance() {
        static_assert(std::is_base_of_v<Singleton, T>, "only classes derived from Singleton have an instance");
        if (auto stored = find(typeid(T))) return std::static_pointer_cast<T>(stored);
        return std::static_pointer_cast<T>(storeIfAbsent(typeid(T), std::make_shared<T>()));
    }
    template <class T>
    static void destroyInstance() {
        remove(typeid(T));
    }
    static void destroyAllSingletons();

protected:
    Singleton() = default;

private:
    static std::shared_ptr<Singleton> find(std::type_index type);
    // The instance stored for the type: `made` unless another thread stored one first.
    static std::shared_ptr<Singleton> storeIfAbsent(std::type_index type, std::shared_ptr<Singleton> made);
    static void remove(std::type_index type);
};

}  // namespace qv
