#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace ostrel {

// State records registered with the application, looked up by type (one per type).
class Etats {
 public:
  template <typename T>
  void gerer(std::shared_ptr<T> etat) {
    std::lock_guard verrou(mutex_);
    etats_[std::type_index(typeid(T))] = std::move(etat);
  }

  // Nothing when no record of this type was registered.
  template <typename T>
  std::shared_ptr<T> etat() const {
    std::lock_guard verrou(mutex_);
    auto it = etats_.find(std::type_index(typeid(T)));
    if (it == etats_.end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::any> etats_;
};

}  // namespace ostrel
