// Base of the rows that the header-keyed table reader fills.
#pragma once
#include <memory>

namespace game {

/// A table row; every row type declares its properties once with `template <class F> void Fields(F&)`, in
/// declaration order, which is the order the reader fills them.
class DataModel {
  public:
    virtual ~DataModel() = default;
    /// A copy of the row; the row types do not implement it and throw std::logic_error.
    virtual std::unique_ptr<DataModel> Copy() const = 0;
};

/// Implements Copy by refusing, as every row type does.
template <class Derived> class DataRow : public DataModel {
  public:
    std::unique_ptr<DataModel> Copy() const override;
};

} // namespace game

#include <stdexcept>

namespace game {

template <class Derived> std::unique_ptr<DataModel> DataRow<Derived>::Copy() const {
    throw std::logic_error("The method or operation is not implemented.");
}

} // namespace game
