// A timeline of tweens and callbacks played as one tween (panel animations, chained moves).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

/// Tweens placed on a timeline; the sequence owns them (they leave the manager) and plays them by its own clock.
class Sequence : public Tween {
  public:
    /// A new, registered, empty sequence.
    static std::shared_ptr<Sequence> Create();

    /// Adds a tween after everything so far.
    Sequence &Append(const std::shared_ptr<Tween> &tween);
    /// Adds a tween starting with the one appended or inserted last.
    Sequence &Join(const std::shared_ptr<Tween> &tween);
    /// Adds a tween at a time.
    Sequence &Insert(float atSeconds, const std::shared_ptr<Tween> &tween);
    /// Adds an empty stretch at the end.
    Sequence &AppendInterval(float seconds);
    /// Adds a call at the end.
    Sequence &AppendCallback(std::function<void()> fn);
    /// Adds a call at a time.
    Sequence &InsertCallback(float atSeconds, std::function<void()> fn);

    Sequence();

  protected:
    void Startup() override {}
    void Apply(float loopTime, int loopIndex, bool backward) override;

  private:
    struct Item {
        double at = 0;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
    };
    bool Adopt(const std::shared_ptr<Tween> &tween);
    void Place(double at, const std::shared_ptr<Tween> &tween);

    std::vector<Item> items_;
    double lastStart_ = 0;
    double previous_ = -1;
    int lastLoop_ = 0;
};

} // namespace engine
