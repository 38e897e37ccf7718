/*
 * Breaks objects with MeshFracture::Shatter and follows the pieces through stepped frames: where
 * they start, how fast they fly and when they are gone. Shatter moves the fracture object to the
 * target, hides the target, and returns handles that test false once their piece is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/MeshFracture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.02;

class MeshFractureTest : public testsupport::EngineFixture {};

TEST_F(MeshFractureTest, ShatterHidesTheTargetAndScattersPiecesThatVanish) {
    GameObject &crate = GameObject::Create("crate");
    crate.transform().SetPosition({0, 5, 0});
    crate.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    GameObject &fx = GameObject::Create("fracture");
    MeshFracture &fracture = fx.AddComponent<MeshFracture>();
    Engine::StepFrame(kFrame); // the collider joins the world

    const auto pieces = fracture.Shatter(crate, 8, FractureBlast{{0, 0, 2}, 3.0f, 0.2f, false});
    EXPECT_FALSE(crate.activeSelf());
    EXPECT_NEAR(fx.transform().position().y, 5.0f, 1e-4f);
    ASSERT_EQ(pieces.size(), 8u);
    // Eight pieces halve the 2-unit box along each axis, so every centre lies 0.5 from the crate's
    // centre at y = 5.
    for (const auto &piece : pieces) {
        const Vector3 p = piece->transform().position();
        EXPECT_NEAR(std::abs(p.x), 0.5f, 1e-4f); // a 2 x 2 x 2 grid of unit boxes
        EXPECT_NEAR(std::abs(p.y - 5.0f), 0.5f, 1e-4f);
        EXPECT_NEAR(piece->GetComponent<BoxCollider>()->size().x, 1.0f, 1e-4f);
    }
    const float z0 = pieces[0]->transform().position().z;
    Engine::StepFrames(10, kFrame);
    // Impulse 3 on 0.1 kg: 30 units per second along +z.
    EXPECT_NEAR(pieces[0]->GetComponent<Rigidbody>()->velocity().z, 30.0f, 1.0f);
    // Ten frames last 0.2 s, about 6 units at this speed; the bound of 4 leaves slack.
    EXPECT_GT(pieces[0]->transform().position().z, z0 + 4.0f);

    // With the 10 frames before, this makes 160 frames, or 3.2 s.
    Engine::StepFrames(150, kFrame); // past the 3 s lifetime
    for (const auto &piece : pieces) {
        EXPECT_FALSE(piece);
    }
}

TEST_F(MeshFractureTest, FragmentCountIsBoundedAndAnObjectWithoutCollidersStillBreaks) {
    GameObject &bare = GameObject::Create("bare");
    bare.transform().SetPosition({1, 0, 0});
    MeshFracture &fracture = GameObject::Create("fracture").AddComponent<MeshFracture>();
    fracture.maxFragments = 5;
    // The request is clamped at both ends: 1000 falls to maxFragments and 0 rises to 1.
    EXPECT_EQ(fracture.Shatter(bare, 1000, {}).size(), 5u);
    EXPECT_EQ(fracture.Shatter(bare, 0, {}).size(), 1u);
    EXPECT_NEAR(fracture.transform().position().x, 1.0f, 1e-4f);
}

} // namespace
