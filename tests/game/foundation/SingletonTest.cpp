/*
 * Fixes at compile time which constructors the singleton template accepts, using one small class
 * per case, and at run time that repeated calls give back one shared object.
 */
#include <gtest/gtest.h>

#include "game/foundation/core/Singleton.h"

namespace {

class Registry {
  public:
    int hits = 0;

  private:
    // The constructor is private, so the template can build the object only through this
    // friendship.
    friend class game::Singleton<Registry>;
    Registry() = default;
};

class PublicConstructor {
  public:
    PublicConstructor() = default;
};

class NotAFriend {
    NotAFriend() = default;
};

// Friendship alone is not enough: the constructor must also take no argument.
class NeedsArgument {
    friend class game::Singleton<NeedsArgument>;
    explicit NeedsArgument(int) {}
};

// Instance() of any type below with a false trait stops the build with "必须含有私有无参构造函数".
static_assert(game::Singleton<Registry>::kHasPrivateParameterlessConstructor);
static_assert(!game::Singleton<PublicConstructor>::kHasPrivateParameterlessConstructor);
static_assert(!game::Singleton<NotAFriend>::kHasPrivateParameterlessConstructor);
static_assert(!game::Singleton<NeedsArgument>::kHasPrivateParameterlessConstructor);

TEST(SingletonTest, OneInstanceMadeOnFirstUse) {
    Registry &first = game::Singleton<Registry>::Instance();
    ++first.hits;
    // Equal addresses prove identity, which equal contents would not.
    EXPECT_EQ(&game::Singleton<Registry>::Instance(), &first);
    EXPECT_EQ(game::Singleton<Registry>::Instance().hits, 1);
}

} // namespace
