// The error of a game table that cannot be read, shared by the position-keyed and the header-keyed readers.
#pragma once

#include <stdexcept>

namespace game {

/// A table that cannot be read: the message names the table, the row and the column.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace game
