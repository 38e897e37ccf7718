/*
 * Checks the component that turns pointer callbacks on a game object into events which other code
 * can subscribe to. GET finds or adds the component, handlers are added to its events, and the
 * pointer methods then run them with the game object as argument. The tests call the pointer
 * methods directly, so no input system takes part.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/foundation/panels/UIEventListener.h"
#include "tests/support/GameFixture.h"

using engine::GameObject;
using game::UIEventListener;

namespace {

class UIEventListenerTest : public testsupport::GameFixture {
  protected:
    engine::PointerEventData data;
};

TEST_F(UIEventListenerTest, GetAddsOnceAndBothBindingsRun) {
    auto &button = GameObject::Create("Button");
    auto &a = UIEventListener::GET(button);
    auto &b = UIEventListener::GET(button);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(button.GetComponents<UIEventListener>().size(), 1u);
    std::vector<std::string> clicked;
    a.OnClick.Add([&](GameObject &go) { clicked.push_back(go.name()); });
    b.OnClick.Add([&](GameObject &go) { clicked.push_back(go.name() + "2"); });
    // Both references name one component, so a single click runs both handlers, in the order they
    // were added.
    a.OnPointerClick(data);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Button", "Button2"}));
}

TEST_F(UIEventListenerTest, EachPointerEventReachesItsOwnEvent) {
    auto &proxy = UIEventListener::GET(GameObject::Create("Icon"));
    std::string log;
    proxy.OnMouseEnter.Add([&](GameObject &) { log += "enter "; });
    proxy.OnMouseExit.Add([&](GameObject &) { log += "exit "; });
    proxy.OnMouseDown.Add([&](GameObject &) { log += "down "; });
    proxy.OnMouseUp.Add([&](GameObject &) { log += "up "; });
    proxy.OnPointerClick(data); // no OnClick handler: nothing happens
    proxy.OnPointerEnter(data);
    proxy.OnPointerDown(data);
    proxy.OnPointerUp(data);
    proxy.OnPointerExit(data);
    EXPECT_EQ(log, "enter down up exit ");
    // This handler would append "click", so the unchanged log at the end proves that
    // DesOnClickEvent removed it.
    proxy.OnClick.Add([&](GameObject &) { log += "click"; });
    proxy.DesOnClickEvent();
    proxy.OnPointerClick(data);
    EXPECT_EQ(log, "enter down up exit ");
}

} // namespace
