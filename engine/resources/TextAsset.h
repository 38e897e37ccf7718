// A text or binary file loaded as it is (.txt, .csv, .json, .bytes).
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The contents of a text or binary resource.
class TextAsset {
  public:
    TextAsset(std::string name, std::string data) : name_(std::move(name)), data_(std::move(data)) {}

    /// The file name without folder and extension.
    const std::string &name() const { return name_; }
    /// The contents as text (UTF-8, a leading byte-order mark removed).
    std::string text() const;
    /// `data` without a leading UTF-8 byte-order mark.
    static std::string_view WithoutByteOrderMark(std::string_view data) {
        return data.substr(0, 3) == "\xEF\xBB\xBF" ? data.substr(3) : data;
    }
    /// The contents byte for byte.
    const std::string &bytes() const { return data_; }

  private:
    std::string name_;
    std::string data_;
};

} // namespace engine
