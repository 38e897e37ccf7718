// Floating combat numbers: a number rises from a world point and fades; critical hits show larger.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// One floating number on screen.
struct CombatText {
    Vector3 origin{0.0f};   ///< World point it rose from.
    std::string text;       ///< What it shows.
    bool critical = false;  ///< A critical hit (shown larger).
    float age = 0.0f;       ///< Seconds since it appeared.
    float lifetime = 1.0f;  ///< Seconds it stays.
    Vector3 position{0.0f}; ///< Where it is now (world space).
    float alpha = 1.0f;     ///< Opacity now.
    float scale = 1.0f;     ///< Size factor now.
};

/// The overlay that shows combat numbers over the world; one instance per run, drawn over the scene by the
/// renderer from texts(). Numbers age in game time, so they hold while the game is paused.
class CombatTextOverlay : public Behaviour {
  public:
    ~CombatTextOverlay() override;
    const char *TypeName() const override { return "CombatTextOverlay"; }

    /// The live overlay, or none before one is created (or after it is destroyed).
    static CombatTextOverlay *Instance();

    /// Shows a number rising from a world point.
    void ShowNumber(const Vector3 &worldPosition, int number, bool critical);
    /// The numbers now showing, oldest first.
    const std::vector<CombatText> &texts() const { return texts_; }
    /// Removes every number.
    void Clear() { texts_.clear(); }
    /// Ages the numbers by dt seconds (Update does it with the frame's game time).
    void Advance(float dt);

    float lifetime = 1.0f;      ///< Seconds a number stays.
    float riseHeight = 1.0f;    ///< World units a number rises over its life.
    float fadeStart = 0.5f;     ///< Share of the life after which it fades out.
    float criticalScale = 1.5f; ///< Size of a critical number against a plain one.
    int maxTexts = 64;          ///< Most numbers at once; the oldest go first.

    /// Becomes the instance.
    void Awake() override;
    /// Ages the numbers.
    void Update() override;
    /// Stops being the instance.
    void OnDestroy() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("lifetime", lifetime);
        f("riseHeight", riseHeight);
        f("fadeStart", fadeStart);
        f("criticalScale", criticalScale);
        f("maxTexts", maxTexts);
    }

  private:
    void Place(CombatText &t) const;

    std::vector<CombatText> texts_;
};

} // namespace engine
