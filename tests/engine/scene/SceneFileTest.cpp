/*
 * Turns scene and template JSON into live objects and back, and checks exact error texts, callback
 * order, references, template copies, dumps and nesting bounds. Some tests hand parsed JSON
 * straight to SceneFile::BuildTree, while others go through SceneManager::LoadScene and step the
 * engine before looking at the scene. Probe callbacks append to the shared Calls() log, so a test
 * can read both the tree that was built and what ran on it. The fixture boots the engine and
 * empties that log before each test, then resets the engine afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <fmt/format.h>

#include "TestComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

using namespace engine;
using namespace scenetest;

namespace {

// TearDown also moves the resource root off the test content folder, so a later suite in the same
// process does not load from it.
class SceneFileTest : public testing::Test {
  protected:
    void SetUp() override { SetUpWorld(); }
    void TearDown() override { TearDownWorld(); }
};

// Gives the position of the first matching entry, or Calls().size() when there is none. Tests
// therefore compare the result with the size to ask whether a callback ran at all.
size_t IndexOf(const std::string &call) {
    auto &calls = Calls();
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

} // namespace

// A broken file must fail as a whole: the message has to match to the letter, no root may stay in
// the scene and no callback may have run.
TEST_F(SceneFileTest, BrokenFilesNameFileObjectAndFieldAndLeaveNothingBehind) {
    struct Case {
        const char *json;
        const char *error;
    };
    // Object paths run from the root with slashes, so a fault in child B of A reads "A/B". Field
    // paths use dots and zero-based indexes: in [1, "x"] the string is the second weight, hence
    // "stats.weights[1]". An object without a name appears as "GameObject". Where a fault lies in
    // the object itself, such as a repeated id, the message names no component.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})",
         R"(t.json: object "A", component Nope: unknown component type "Nope")"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
         R"(t.json: object "A/B", component Probe: unknown field "sped")"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"count": "many"}}]})",
         R"(t.json: object "A", component Probe, field "count": expected an integer, found a string)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"count": 1.5}}]})",
         R"(t.json: object "A", component Probe, field "count": expected an integer, found a real number)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"stats": {"weights": [1, "x"]}}}]})",
         R"(t.json: object "A", component Probe, field "stats.weights[1]": expected a number, found a string)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"offset": [1, 2]}}]})",
         R"(t.json: object "A", component Probe, field "offset": expected an array of 3 numbers, found an array)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"mood": "Sleepy"}}]})",
         R"(t.json: object "A", component Probe, field "mood": "Sleepy" is not a value of scenetest::Mood)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": 9}}}]})",
         R"(t.json: object "A", component Probe, field "target": no object or component with id 9 in this file)"},
        {R"({"name": "A", "id": 1, "components": [{"type": "Probe", "fields": {"buddy": {"ref": 1, "component": "Marker"}}}]})",
         R"(t.json: object "A", component Probe, field "buddy": object 1 has no Marker)"},
        {R"({"name": "A", "id": 1, "children": [{"name": "B", "id": 1}]})",
         R"(t.json: object "A/B": id 1 is used twice)"},
        {R"({"name": "A", "layer": "Sky"})", R"(t.json: object "A": unknown layer "Sky")"},
        {R"({"name": "A", "colour": 1})", R"(t.json: object "A": unknown member "colour")"},
        {R"({"name": "A", "transform": {"position": [0, 0, 0], "size": 1}})",
         R"(t.json: object "A", component Transform: unknown field "size")"},
        {R"({"name": "A", "components": [{"type": "Probe", "speed": 2}]})",
         R"(t.json: object "A", component Probe: unknown field "speed")"},
        {R"({"name": "A", "components": [{"type": "Probe", "count": 2, "fields": {"count": 3}}]})",
         R"(t.json: object "A", component Probe: field "count" is given twice)"},
        {R"({"name": "A", "components": [{"type": "Marker", "enabled": false}]})",
         R"(t.json: object "A", component Marker: only behaviours have "enabled")"},
        {R"({"name": "A", "template": "Prefabs/UI/Panel", "children": [{"name": "Nope", "existing": true}]})",
         R"(t.json: object "A/Nope": no existing child "Nope" to change)"},
        {R"({"name": "A", "children": [{"existing": true}]})",
         R"(t.json: object "A/GameObject": "existing" names a child of a templated parent by its "name")"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"tint": "red"}}]})",
         R"(t.json: object "A", component Probe, field "tint": expected a colour "#RRGGBB" or "#RRGGBBAA", found "red")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Counted before the build, so a root left behind by a failed build shows up as a
        // difference.
        int roots = SceneManager::GetActiveScene().rootCount();
        try {
            // The JSON is already parsed here, and "t.json" serves as the file name that the
            // messages start with.
            SceneFile::BuildTree(Json::parse(c.json), "t.json", nullptr);
            // Reached only when BuildTree returns normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "loaded a broken file";
        } catch (const SceneFileError &e) {
            // The whole text is compared, so rewording a message in the loader means changing its
            // row here too.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), roots);
        // The log is not cleared between rows, so a callback that slips through in one row also
        // fails each row after it.
        EXPECT_TRUE(Calls().empty());
    }
}

// Covers a whole scene load: a file name outside ASCII, callback order across objects, references
// between objects and a template placed in the scene.
TEST_F(SceneFileTest, SceneLoadsByItsChineseNameWithEveryAwakeBeforeAnyStart) {
    SceneManager::LoadScene("场景1H");
    Engine::StepFrame(0.02);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "场景1H");
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 3);
    // The log is read after this second step, so the order check below covers the callbacks of
    // both frames.
    Engine::StepFrame(0.02);

    // Finds the last Awake and the first Start. A log of "manager Awake", "hero Awake", "manager
    // Start" gives 1 and 2, which passes. With no Start logged, firstStart stays at the log size
    // and the comparison could pass for nothing, so the checks after it ask for one Awake and one
    // Start by label.
    size_t lastAwake = 0;
    size_t firstStart = Calls().size();
    for (size_t i = 0; i < Calls().size(); ++i) {
        const std::string &call = Calls()[i];
        if (call.ends_with(" Awake"))
            lastAwake = i;
        if (call.ends_with(" Start"))
            firstStart = std::min(firstStart, i);
    }
    EXPECT_LT(lastAwake, firstStart) << testing::PrintToString(Calls());
    EXPECT_LT(IndexOf("manager Awake"), Calls().size());
    EXPECT_LT(IndexOf("hero Start"), Calls().size());
    EXPECT_EQ(IndexOf("sleeper Awake"), Calls().size()); // inactive: not yet

    GameObject *manager = GameObject::Find("Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetComponent<Probe>()->target.Get(), GameObject::Find("World/Hero"));
    // Probe fills this in during Awake, and only if its target is already set. The text therefore
    // proves that references were resolved and the other object's components attached before the
    // first object woke.
    EXPECT_EQ(manager->GetComponent<Probe>()->seenInAwake, "Hero with probe");

    // A template placed in the scene: its own tree, renamed, with a component added by the scene.
    GameObject *panel = GameObject::Find("ScenePanel");
    ASSERT_NE(panel, nullptr);
    // The template's own Probe comes first and the one added by the scene second. The first must
    // point at the child inside this copy, while the second reaches an object elsewhere in the
    // scene.
    auto probes = panel->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->target.Get(), &panel->transform().GetChild(0).gameObject());
    EXPECT_EQ(probes[1]->target.Get(), GameObject::Find("World/Hero"));
    // Asserted rather than expected, because the next line dereferences the reference.
    ASSERT_TRUE(probes[1]->prefab);
    EXPECT_EQ(probes[1]->prefab->name(), "Hidden");
}

namespace {
/// A component whose fields are named like the members of a component entry.
class Named : public Behaviour {
  public:
    // The defaults differ from the values in the cases, so an entry member that leaks into a field
    // is visible: an entry with "id": 7 and no such field must leave id at 0.
    std::string type = "none";
    int id = 0;
    int count = 0;
    template <class F> void Fields(F &f) {
        f("type", type);
        f("id", id);
        f("count", count);
    }
};
} // namespace

// Fields beside "type", under "fields" and split between the two read the same; a field called like an entry
// member is only read from "fields", and the entry's own "id" and "enabled" stay the entry's.
TEST_F(SceneFileTest, ComponentFieldsReadTheSameWhereverTheyStand) {
    // SetUpWorld does not register this type, so the test has to do it before any entry names it.
    ComponentRegistry::Register<Named>("Named");
    struct Case {
        const char *entry;
        const char *type;
        int id;
        int count;
    };
    // In the last row the entry's id 7 stays with the entry, the 3 under "fields" reaches
    // Named::id, and count 4 is picked up from beside "type". The result is "t", 3, 4, the same as
    // when all three stand under "fields".
    const Case cases[] = {
        {R"({"type": "Named", "count": 4})", "none", 0, 4},
        {R"({"type": "Named", "id": 7, "enabled": false, "count": 4})", "none", 0, 4},
        {R"({"type": "Named", "fields": {"count": 4}})", "none", 0, 4},
        {R"({"type": "Named", "id": 7, "fields": {"type": "t", "id": 3, "count": 4}})", "t", 3, 4},
        {R"({"type": "Named", "id": 7, "enabled": false, "count": 4, "fields": {"type": "t", "id": 3}})", "t", 3, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // Doubled braces come out of fmt::format as single ones, and the lone {} takes the entry,
        // which makes it the only component of object A.
        GameObject &go = SceneFile::BuildTree(
            Json::parse(fmt::format(R"({{"name": "A", "id": 1, "components": [{}]}})", c.entry)), "t.json", nullptr);
        Named *named = go.GetComponent<Named>();
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->type, c.type);
        EXPECT_EQ(named->id, c.id);
        EXPECT_EQ(named->count, c.count);
        // The expected state comes from the row's text: a row that mentions "enabled" must end up
        // disabled. A row with "enabled": true would need a different check.
        EXPECT_EQ(named->enabled(), std::string_view(c.entry).find("enabled") == std::string_view::npos);
        // Removes the tree at once, so the next row does not build beside it.
        Object::DestroyImmediate(&go);
    }
}

// Through SceneManager a bad scene is logged and leaves the active scene empty; the exception does
// not reach the caller.
TEST_F(SceneFileTest, BrokenSceneLogsThePlaceAndBuildsNothing) {
    // Has to exist before the load so that it catches the messages.
    LogCapture log;
    SceneManager::LoadScene("Broken");
    Engine::StepFrame(0.02);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(
        log.ContainsPart(R"(Broken.json: object "Bad/Child", component Probe, field "count": expected an integer)"))
        << testing::PrintToString(log.AllTexts());

    // Drops the messages of the first load, so the count below belongs to the missing scene alone
    // and shows that it is reported exactly once.
    log.Clear();
    SceneManager::LoadScene("NoSuchScene");
    Engine::StepFrame(0.02);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// An entry marked "existing" edits the child that the template brought along. Its id may be a
// string, and a sibling branch of the same file can refer to it.
TEST_F(SceneFileTest, ExistingChildOfATemplateCopyTakesAnIdAndComponents) {
    const char *json = R"({"name": "Menu", "children": [
        {"name": "Copy", "template": "Prefabs/UI/Panel",
         "children": [{"name": "Button", "existing": true, "id": "btn", "components": [{"type": "Marker"}]}]},
        {"name": "User", "components": [{"type": "Probe", "fields": {"target": {"ref": "btn"}}}]}]})";
    GameObject &root = SceneFile::BuildTree(Json::parse(json), "t.json", nullptr);
    Transform *copy = root.transform().Find("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->childCount(), 1) << "the named child is changed, not added";
    GameObject &button = copy->GetChild(0).gameObject();
    EXPECT_NE(button.GetComponent<Marker>(), nullptr);
    // User stands outside the template copy, so its reference must lead to the very Button inside
    // Copy.
    auto *user = root.transform().Find("User")->gameObject().GetComponent<Probe>();
    EXPECT_EQ(user->target.Get(), &button);
}

// Writes a live object to JSON, builds a second tree from it and compares values, references,
// asset paths and the second dump.
TEST_F(SceneFileTest, DumpReadsBackToTheSameTree) {
    Ref<GameObject> panel = Resources::Load<GameObject>("Prefabs/UI/Panel");
    ASSERT_TRUE(panel);
    GameObject &copy = Instantiate(*panel);
    // Moves the flag away from what the template gave it, so the dump has to carry the state of
    // the copy.
    copy.GetComponent<Probe>()->SetEnabled(false);
    Json dump = SceneFile::Dump(copy);
    GameObject &again = SceneFile::BuildTree(dump, "dump.json", nullptr);

    EXPECT_EQ(again.name(), "Panel(Clone)");
    auto *probe = again.GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->enabled());
    EXPECT_EQ(probe->mood, Mood::Angry);
    EXPECT_EQ(probe->area, (Rect{0, 0, 10, 5}));
    EXPECT_EQ(probe->stats.weights, (std::vector<float>{0.5f, 1.0f}));
    // The first copy is still alive, so a reference that was not remapped would point at its child
    // instead of the new tree's. The next check does the same for a Ref<Probe> that holds a
    // FastProbe, a subclass.
    EXPECT_EQ(probe->target.Get(), &again.transform().GetChild(0).gameObject());
    EXPECT_EQ(probe->buddy.Get(), again.transform().GetChild(0).gameObject().GetComponent<FastProbe>());
    ASSERT_TRUE(probe->text);
    EXPECT_EQ(probe->text->text(), "hello"); // written back as its resource path
    EXPECT_EQ(dump["components"][0]["fields"]["text"], Json({{"res", "Texts/Hello"}}));
    EXPECT_EQ(again.tag(), "Respawn");
    // Dumping the rebuilt tree must give the same component JSON, which also covers fields not
    // checked one by one above.
    EXPECT_EQ(Json(SceneFile::Dump(again)["components"]), dump["components"]);
}

namespace {

/// An object holding `depth` objects nested in one another through "children".
std::string Nested(int depth) {
    std::string json;
    // Writes all the openings first and then all the closings, so the innermost object has an
    // empty "children" array. Nested(2) is an N holding one N. Plain loops let it write 20000
    // levels without recursing itself.
    for (int i = 0; i < depth; ++i)
        json += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i)
        json += "]}";
    return json;
}

} // namespace

// Three separate bounds are tried: 64 levels of objects in a tree, 128 levels of JSON in a file
// and 8 templates built inside one another.
TEST_F(SceneFileTest, DeepNestingIsRefusedNamingTheFileWithoutExhaustingTheStack) {
    // 64 levels of objects build; one more, or a file nested far deeper, is an error of the file.
    EXPECT_NO_THROW(SceneFile::BuildTree(Json::parse(Nested(64)), "t.json", nullptr));
    try {
        SceneFile::BuildTree(Json::parse(Nested(65)), "t.json", nullptr);
        ADD_FAILURE() << "built 65 levels";
    } catch (const SceneFileError &e) {
        // The closing quote is left out of the search because the path may go on with more names
        // after the first N.
        EXPECT_NE(std::string(e.what()).find("t.json: object \"N"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("objects are nested deeper than 64 levels"), std::string::npos);
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("wildshot-scene-nesting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Scenes");
    std::filesystem::create_directories(root / "Prefabs");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything loads it.
    auto write = [&](const std::filesystem::path &file, const std::string &text) {
        std::ofstream(root / file) << text;
    };
    // Each nested object adds an object and an array, so this file is about 40000 JSON levels deep
    // and must be refused by the 128-level bound, before the object bound matters.
    write("Scenes/Deep.json", R"({"objects": [)" + Nested(20000) + "]}");
    // Templates built inside one another, each placing the next: a chain of 12 passes the bound of 8.
    for (int i = 0; i < 12; ++i) {
        // T0 places T1 and so on up to T10, which places T11, a plain object that ends the chain.
        // T0 to T7 use up the eight levels, so T8 is the one that the message names.
        write(fmt::format("Prefabs/T{}.json", i),
              i == 11 ? R"({"name": "Last"})" : fmt::format(R"({{"name": "T", "template": "Prefabs/T{}"}})", i + 1));
    }
    write("Scenes/Chain.json", R"({"objects": [{"template": "Prefabs/T0"}]})");
    Resources::SetRoot(root);
    LogCapture log;
    try {
        // Called directly, SceneFile::LoadScene throws, unlike the SceneManager route used in the
        // tests above.
        SceneFile::LoadScene("Deep", SceneManager::GetActiveScene());
        ADD_FAILURE() << "loaded the deep scene";
    } catch (const SceneFileError &e) {
        EXPECT_NE(std::string(e.what()).find("Deep.json: nested deeper than 128 levels"), std::string::npos)
            << e.what();
    }
    // Only the type of the exception is checked here. The template that went too deep is looked up
    // in the log.
    EXPECT_THROW(SceneFile::LoadScene("Chain", SceneManager::GetActiveScene()), SceneFileError);
    EXPECT_TRUE(log.ContainsPart("T8.json: templates are built inside one another deeper than 8 levels"))
        << testing::PrintToString(log.AllTexts());
    // Moves the root away from the temporary folder before that folder is deleted.
    Resources::SetRoot(WILDSHOT_TEST_DIR "/content");
    std::filesystem::remove_all(root);
}
