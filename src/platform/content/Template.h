#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace curbside {

/// A stored object template (a car, a prop): the validated JSON of one object tree, built
/// anew by Engine::instantiate.
class Template {
  public:
    Template(std::string path, std::shared_ptr<const nlohmann::json> document)
        : path_(std::move(path)), document_(std::move(document)) {}
    /// Content path ("templates/cars/Car0").
    const std::string& path() const { return path_; }
    const nlohmann::json& document() const { return *document_; }

  private:
    std::string path_;
    std::shared_ptr<const nlohmann::json> document_;
};

}  // namespace curbside
