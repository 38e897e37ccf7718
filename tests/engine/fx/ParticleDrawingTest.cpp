// Particles as the frame builder hands them to the back ends: camera-facing billboards with colour and size over
// life, sorted back to front across effects, in batches of one texture and blend.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"

using namespace engine;

namespace {

class ParticleDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        GameObject &eye = GameObject::Create("Eye");
        eye.AddComponent<Camera>();
    }
    void TearDown() override { Engine::Reset(); }

    // A still puff of `count` particles at a distance along +z, living one second.
    static ParticleSystem &Puff(const char *name, float z, int count, BillboardBlend blend) {
        GameObject &go = GameObject::Create(name);
        go.SetActive(false);
        go.transform().SetPosition({0, 0, z});
        auto &ps = go.AddComponent<ParticleSystem>();
        ps.main().looping = false;
        ps.main().rateOverTime = 0.0f;
        ps.main().startSpeed = 0.0f;
        ps.main().startLifetime = 1.0f;
        ps.main().startSize = 0.5f;
        ps.main().shapeRadius = 0.0f;
        ps.main().bursts = {ParticleBurst{0.0f, count, count, 1, 0.01f, 1.0f}};
        ps.look.blend = blend;
        go.SetActive(true);
        return ps;
    }
};

TEST_F(ParticleDrawingTest, BillboardsAreSortedBackToFrontAndBatchedByTextureAndBlend) {
    Puff("Near", 4.0f, 2, BillboardBlend::Additive);
    Puff("Middle", 6.0f, 3, BillboardBlend::Additive);
    Puff("Far", 9.0f, 1, BillboardBlend::Alpha);
    Puff("Behind", -5.0f, 4, BillboardBlend::Alpha);
    Engine::StepFrame(0.02);

    RenderFrame frame = FrameBuilder::Build(64, 48);
    ASSERT_EQ(frame.cameras.size(), 1u);
    const CameraPass &pass = frame.cameras[0];
    // What lies behind the camera is left out.
    ASSERT_EQ(pass.billboards.size(), 6u);
    for (size_t i = 1; i < pass.billboards.size(); ++i)
        EXPECT_GE(pass.billboards[i - 1].depth, pass.billboards[i].depth);
    EXPECT_EQ(pass.billboards[0].blend, BillboardBlend::Alpha);
    // The far alpha puff, then the two additive puffs of the same sprite in one run.
    ASSERT_EQ(pass.billboardBatches.size(), 2u);
    EXPECT_EQ(pass.billboardBatches[0].count, 1u);
    EXPECT_EQ(pass.billboardBatches[1].first, 1u);
    EXPECT_EQ(pass.billboardBatches[1].count, 5u);
    for (const Billboard &b : pass.billboards)
        ASSERT_NE(b.texture, nullptr);
}

TEST_F(ParticleDrawingTest, ColourAndSizeFollowTheLifeAndTheObjectsScale) {
    ParticleSystem &ps = Puff("Smoke", 5.0f, 1, BillboardBlend::Alpha);
    ps.main().startColor = ps.main().startColorMax = Color(1.0f, 0.5f, 0.5f, 1.0f);
    ps.look.sprite = BillboardSprite::Smoke;
    ps.look.endColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
    ps.look.endSize = 3.0f;
    ps.transform().SetLocalScale(Vector3(2.0f));
    ps.Play();
    Engine::StepFrame(0.02);
    Billboard born = FrameBuilder::Build(64, 48).cameras[0].billboards.at(0);
    EXPECT_NEAR(born.size, 0.5f * 2.0f * (1.0f + 2.0f * 0.02f), 0.02f);
    EXPECT_NEAR(born.color.r, 1.0f, 0.02f);
    EXPECT_NEAR(born.color.a, 1.0f, 0.03f);
    EXPECT_EQ(born.texture, BillboardSource::SpriteTexture(BillboardSprite::Smoke));

    Engine::StepFrames(24, 0.02); // half its life
    Billboard half = FrameBuilder::Build(64, 48).cameras[0].billboards.at(0);
    EXPECT_NEAR(half.size, 0.5f * 2.0f * 2.0f, 0.05f);
    EXPECT_NEAR(half.color.r, 0.75f, 0.03f);
    EXPECT_NEAR(half.color.g, 0.375f, 0.03f);
    EXPECT_NEAR(half.color.a, 0.5f, 0.03f);

    // A hidden look or a disabled effect draws nothing.
    ps.look.visible = false;
    EXPECT_TRUE(FrameBuilder::Build(64, 48).cameras[0].billboards.empty());
    ps.look.visible = true;
    ps.gameObject().SetActive(false);
    EXPECT_TRUE(FrameBuilder::Build(64, 48).cameras[0].billboards.empty());
}

} // namespace
