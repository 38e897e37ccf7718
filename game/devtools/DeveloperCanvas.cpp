/*
 * Builds the developer canvas in code at the first toggle and afterwards only shows or hides it. A
 * hook that runs before each frame's update watches the key and calls the toggle, which calls the
 * builder when the shared slot holds no live canvas. The builder makes the widgets first, hands
 * them to the cheat panel while that panel is inactive, then activates it and adds the remaining
 * click listeners. Click handlers keep references to engine objects and test them before use,
 * since a listener can outlive what it points at.
 */
#include "game/devtools/DeveloperCanvas.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ResetSteps.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/devtools/CheatComponents.h"
#include "game/devtools/DebugPanel.h"
#include "game/menu/MenuUi.h"

namespace game::devtools {

namespace {

// Sizes are in canvas units at the scaler's reference resolution of 1080 x 1920. With 8 rows the
// panel is 760 wide and 8 * (110 + 20) + 20 = 1060 high, so it fits there; a new row needs kRows
// raised, because both the panel height and the position of row 0 derive from it.
constexpr float kPanelWidth = 760;
constexpr float kRowHeight = 110;
constexpr float kGap = 20;
constexpr int kFontSize = 40;
// Seven rows of widgets and one for what the last click refused.
constexpr int kRows = 8;
const engine::Color kPanelColor{0.05f, 0.05f, 0.08f, 0.88f};
const engine::Color kButtonColor{0.25f, 0.45f, 0.85f, 1};
const engine::Color kFieldColor{0.95f, 0.95f, 0.95f, 1};

// The one place that holds the canvas, shared by DeveloperCanvas and ToggleDeveloperCanvas. It
// returns a reference so the toggle can store a new build in it, and the reference tests false
// once the object is gone, which leads to a rebuild.
engine::Ref<engine::GameObject> &CanvasSlot() {
    static engine::Ref<engine::GameObject> canvas;
    return canvas;
}

// Both anchors sit at the parent's middle, so the size delta is the plain size and the position is
// an offset from the parent's centre with y upwards. It adds the RectTransform itself, so call it
// once per object.
engine::RectTransform &Place(engine::GameObject &go, engine::Vector2 centre, engine::Vector2 size) {
    auto &rect = go.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
}

// The text gets its own child object whose anchors span the parent with no extra size, so it fills
// the button, field or row it is put on and follows that size.
engine::Text &Label(engine::GameObject &parent, const std::string &text, engine::Color color) {
    engine::GameObject &go = engine::GameObject::Create("Text", &parent.transform());
    auto &rect = go.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    auto &label = go.AddComponent<engine::Text>();
    label.SetText(text);
    label.fontSize = kFontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = color;
    return label;
}

// The centre of a cell of the panel's grid: rows from the top, column 0 left half, 1 right half, -1 whole row.
engine::Vector2 Cell(int row, int column) {
    // Row 0 lies at 8 * 130 / 2 - 55 - 20 = 445 and each further row 130 lower, so row 7 lies at
    // -465.
    const float top = (kRows * (kRowHeight + kGap)) / 2 - kRowHeight / 2 - kGap;
    const float y = top - row * (kRowHeight + kGap);
    // Two half cells with a gap between them span the width of a whole row.
    const float half = (kPanelWidth - 2 * kGap) / 4 + kGap / 4;
    // The half offset is 720 / 4 + 5 = 185. With the 350 wide half cells of CellSize, the left one
    // covers -360 to -10 and the right one 10 to 360, which leaves the gap of 20 in the middle and
    // ends flush with a whole row of 720. Change both functions together.
    const float x = column < 0 ? 0 : (column == 0 ? -half : half);
    return {x, y};
}
engine::Vector2 CellSize(int column) {
    return {column < 0 ? kPanelWidth - 2 * kGap : (kPanelWidth - 3 * kGap) / 2, kRowHeight};
}

// The image is added before the button because the button needs it as its target graphic.
engine::GameObject &MakeButton(engine::GameObject &panel, const char *name, const std::string &caption, int row,
                               int column) {
    engine::GameObject &go = engine::GameObject::Create(name, &panel.transform());
    Place(go, Cell(row, column), CellSize(column));
    auto &image = go.AddComponent<engine::Image>();
    image.color = kButtonColor;
    go.AddComponent<engine::Button>().targetGraphic = engine::Ref<engine::Graphic>(&image);
    Label(go, caption, engine::Color::white);
    return go;
}

// A field takes the left half of its row; Build puts the button that uses its number in the right
// half.
engine::InputField &MakeField(engine::GameObject &panel, const char *name, const std::string &hint, int row) {
    engine::GameObject &go = engine::GameObject::Create(name, &panel.transform());
    Place(go, Cell(row, 0), CellSize(0));
    auto &image = go.AddComponent<engine::Image>();
    image.color = kFieldColor;
    auto &field = go.AddComponent<engine::InputField>();
    field.targetGraphic = engine::Ref<engine::Graphic>(&image);
    field.contentType = engine::InputField::ContentType::IntegerNumber;
    // The longest 32-bit number, -2147483648, has 11 characters, so 12 leave room for it. Numbers
    // beyond the range, such as 99999999999, can still be typed, so the limit does not replace the
    // range check of the click handler.
    field.characterLimit = 12;
    engine::Text &hintText = Label(go, hint, {0.45f, 0.45f, 0.45f, 1});
    hintText.gameObject().SetName("Placeholder");
    field.placeholder = engine::Ref<engine::Graphic>(&hintText);
    field.textComponent = engine::Ref<engine::Text>(&Label(go, "", {0.05f, 0.05f, 0.05f, 1}));
    return field;
}

engine::GameObject &Build() {
    engine::GameObject &root = engine::GameObject::Create("DeveloperCanvas");
    root.AddComponent<engine::RectTransform>();
    auto &canvas = root.AddComponent<engine::Canvas>();
    // A high order draws the canvas over canvases with a lower one, so it can be opened on top of
    // a game screen.
    canvas.sortingOrder = 1000;
    auto &scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    // Keeps the canvas, and with it the reference in the slot, across scene loads.
    engine::GameObject::DontDestroyOnLoad(&root);

    // ToggleDeveloperCanvas finds the panel by this name. Under another name it would take the
    // canvas for closed at every press and could never close it.
    engine::GameObject &panel = engine::GameObject::Create("DebugPanel", &root.transform());
    Place(panel, {0, 0}, {kPanelWidth, kRows * (kRowHeight + kGap) + kGap});
    panel.AddComponent<engine::Image>().color = kPanelColor;

    // The cheat panel binds its buttons when it wakes, so its widgets come first.
    engine::InputField &money = MakeField(panel, "addmoneytxt", "coins", 0);
    engine::GameObject &addMoney = MakeButton(panel, "addmoneybtn", "Add coins", 0, 1);
    engine::InputField &level = MakeField(panel, "applyleveltxt", "level", 1);
    engine::GameObject &applyLevel = MakeButton(panel, "applylevelbtn", "Clear levels", 1, 1);
    engine::GameObject &infrared = MakeButton(panel, "infraredbtn", "Night vision", 2, -1);
    engine::GameObject &plus = MakeButton(panel, "testmoneybtn", "+10000 coins", 3, 0);
    engine::GameObject &trophy = MakeButton(panel, "testtrophybtn", "Next trophy", 3, 1);
    engine::GameObject &rich = MakeButton(panel, "gamestatusbtn", "At least 100,000,000 coins", 4, -1);
    engine::GameObject &clear = MakeButton(panel, "cleardatabtn", "Delete save and quit", 5, -1);
    engine::GameObject &close = MakeButton(panel, "closebtn", "Close", 6, -1);

    // What the last click refused, in the last row.
    engine::GameObject &note = engine::GameObject::Create("refusal", &panel.transform());
    Place(note, Cell(7, -1), CellSize(-1));
    engine::Text &refusal = Label(note, "", {1, 0.6f, 0.4f, 1});
    refusal.fontSize = 30;

    // Built inactive so the cheat panel wakes with every widget set.
    panel.SetActive(false);
    auto &cheats = panel.AddComponent<DebugPanel>();
    cheats.addmoneybtn = engine::Ref<engine::GameObject>(&addMoney);
    cheats.applylevelbtn = engine::Ref<engine::GameObject>(&applyLevel);
    cheats.closebtn = engine::Ref<engine::GameObject>(&close);
    cheats.cleardatabtn = engine::Ref<engine::GameObject>(&clear);
    cheats.infraredbtn = engine::Ref<engine::GameObject>(&infrared);
    cheats.addmoneytxt = engine::Ref<engine::InputField>(&money);
    cheats.applyleveltxt = engine::Ref<engine::InputField>(&level);
    auto &tests = panel.AddComponent<TestManager>();
    panel.SetActive(true);

    engine::Ref<DebugPanel> cheatsRef(&cheats);
    engine::Ref<engine::Text> refusalRef(&refusal);
    // The last refusal is empty after an accepted number, so the same handler also clears an old
    // message.
    const auto showRefusal = [cheatsRef, refusalRef](engine::GameObject &) {
        if (cheatsRef && refusalRef)
            refusalRef->SetText(cheatsRef->lastRefusal());
    };
    // Added after the panel was activated, and so after the cheat panel bound its own buttons: the
    // text is meant to be read once the click has been handled.
    UIEventListener::GET(addMoney).OnClick.Add(showRefusal);
    UIEventListener::GET(applyLevel).OnClick.Add(showRefusal);
    menu::BindClick(engine::Ref<engine::GameObject>(&plus), &tests, &TestManager::AddMoney);
    menu::BindClick(engine::Ref<engine::GameObject>(&trophy), &tests, &TestManager::GetTrophy);

    // The money raise runs when its object starts; each press starts a fresh one.
    engine::Ref<engine::GameObject> rootRef(&root);
    // The new object hangs under the root rather than the panel, and nothing is created when the
    // root is gone.
    UIEventListener::GET(rich).OnClick.Add([rootRef](engine::GameObject &) {
        if (rootRef)
            engine::GameObject::Create("GameStatus", &rootRef->transform()).AddComponent<GameStatus>();
    });

    // A yaw-only follower that keeps facing the main camera's place, for trying look-at turns.
    engine::GameObject &follower = engine::GameObject::Create("DebugText", &root.transform());
    // A child of the root, so the close button, which hides only the panel, leaves it active.
    follower.AddComponent<DebugText>().speed = 90;
    return root;
}

} // namespace

engine::GameObject *DeveloperCanvas() { return CanvasSlot().Get(); }

engine::GameObject &ToggleDeveloperCanvas() {
    engine::Ref<engine::GameObject> &slot = CanvasSlot();
    if (!slot) {
        // A fresh build is already active, so the first press opens the canvas without going
        // through the switch below.
        slot = engine::Ref<engine::GameObject>(&Build());
        return *slot;
    }
    engine::GameObject &root = *slot;
    // The close button hides the panel alone; the key brings it back with the canvas.
    const bool open = root.activeSelf() && root.transform().Find("DebugPanel") &&
                      root.transform().Find("DebugPanel")->gameObject().activeSelf();
    // Panel and root get the same state. After the close button the root is active but the panel
    // is not, so open is false and one press shows both again; with both active, one press hides
    // both.
    if (engine::Transform *panel = root.transform().Find("DebugPanel"))
        panel->gameObject().SetActive(!open);
    root.SetActive(!open);
    return root;
}

void InstallDeveloperCanvasKey() {
    const auto install = [] {
        // The static id is shared by the direct call and the reset step. While the hook exists a
        // further call returns early, so one key press cannot toggle twice; once a reset has
        // dropped the hook, the check fails and it is added anew.
        static int hook = -1;
        if (engine::Engine::HasHook(hook))
            return;
        hook = engine::Engine::AddHook(
            engine::Phase::PreUpdate,
            [] {
                if (engine::Input::GetKeyDown(kDeveloperCanvasKey))
                    ToggleDeveloperCanvas();
            },
            "developer canvas key");
    };
    install();
    engine::AddResetStep("developer canvas key", install);
}

} // namespace game::devtools
