// A JSON file loaded as a tree (member order kept).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// A parsed JSON resource.
class JsonDocument {
  public:
    JsonDocument(std::string name, nlohmann::ordered_json root) : name_(std::move(name)), root_(std::move(root)) {}

    /// The file name without folder and extension.
    const std::string &name() const { return name_; }
    /// The document's top value.
    const nlohmann::ordered_json &root() const { return root_; }

  private:
    std::string name_;
    nlohmann::ordered_json root_;
};

} // namespace engine
