// Sizes an element asks of the layout groups above it.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

/// Anything that tells layout how big it wants to be; a negative value means "no opinion".
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() { return -1; }
    virtual float preferredWidth() { return -1; }
    virtual float flexibleWidth() { return -1; }
    virtual float minHeight() { return -1; }
    virtual float preferredHeight() { return -1; }
    virtual float flexibleHeight() { return -1; }
    /// Among several elements on one object, the highest priority with an opinion wins.
    virtual int layoutPriority() { return 0; }
};

/// Overrides the sizes an object's other parts report, or takes it out of layout.
class LayoutElement : public Behaviour, public ILayoutElement {
  public:
    /// When true, layout groups leave this object alone.
    bool ignoreLayout = false;
    float minWidthValue = -1;
    float preferredWidthValue = -1;
    float flexibleWidthValue = -1;
    float minHeightValue = -1;
    float preferredHeightValue = -1;
    float flexibleHeightValue = -1;

    float minWidth() override { return minWidthValue; }
    float preferredWidth() override { return preferredWidthValue; }
    float flexibleWidth() override { return flexibleWidthValue; }
    float minHeight() override { return minHeightValue; }
    float preferredHeight() override { return preferredHeightValue; }
    float flexibleHeight() override { return flexibleHeightValue; }
    int layoutPriority() override { return 1; }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("ignoreLayout", ignoreLayout);
        f("minWidth", minWidthValue);
        f("preferredWidth", preferredWidthValue);
        f("flexibleWidth", flexibleWidthValue);
        f("minHeight", minHeightValue);
        f("preferredHeight", preferredHeightValue);
        f("flexibleHeight", flexibleHeightValue);
    }
};

} // namespace engine
