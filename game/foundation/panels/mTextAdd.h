// A label that sets its own text from a text id.
#pragma once
#include "engine/core/Behaviour.h"
#include <string>

namespace game {

/// Placed on a label beside its text widget.
class mTextAdd : public engine::Behaviour {
  public:
    /// The text id.
    std::string m_key;

    /// Fields as stored in scenes.
    template <class F> void Fields(F &f) { f("m_key", m_key); }

    /// Sets the text, then registers the label.
    void Start() override;
    /// Sets the widget's text to the id's text in the player's language.
    void SetValue();
};

} // namespace game
