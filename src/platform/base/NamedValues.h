#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace curbside {

/// Values kept by name and looked up without making a string: the input's axes and on-screen
/// controls, a material's colours and numbers. Only the first set of a name allocates its
/// key, so a control written every frame costs nothing.
template <class V>
class NamedValues {
  public:
    /// The value last set under `name`, or `fallback` when it never was.
    V get(std::string_view name, V fallback) const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }
    void set(std::string_view name, V value) {
        auto it = values_.find(name);
        if (it == values_.end())
            values_.emplace(std::string(name), std::move(value));
        else
            it->second = std::move(value);
    }
    bool contains(std::string_view name) const { return values_.contains(name); }
    void clear() { values_.clear(); }

  private:
    std::map<std::string, V, std::less<>> values_;
};

}  // namespace curbside
