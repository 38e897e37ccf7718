/*
 * Checks how scenes are loaded, replaced and torn down. A builder installed in SetUp fills scenes
 * by name with probes, which note their lifecycle calls in the shared list returned by Calls().
 * Most tests ask for a load, step a frame so that it takes effect, and compare that list or the
 * active scene. Others cover held and refused loads, objects that survive a replacement, and loads
 * asked for while another is being activated.
 */
#include "CoreFixture.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

// Builds scenes "stage" (two probes, one of them under an inactive parent) and "menu" (one probe); others fail.
bool BuildTestScene(const std::string &name, Scene &into) {
    if (name == "stage") {
        auto &a = GameObject::Create("a", into);
        a.AddComponent<Probe>("a");
        auto &hidden = GameObject::Create("hidden", into);
        // Deactivated before the child is added, so probe "h" is never active during the build and
        // must not awake.
        hidden.SetActive(false);
        GameObject::Create("h", &hidden.transform()).AddComponent<Probe>("h");
        GameObject::Create("b").AddComponent<Probe>("b"); // the active scene is the one being built
        return true;
    }
    if (name == "menu") {
        GameObject::Create("m", into).AddComponent<Probe>("m");
        return true;
    }
    // Returning false makes the load log an error and leaves an empty active scene.
    return false;
}

class SceneTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Installed after the base set-up, so nothing done there can replace it.
        SceneManager::SetSceneBuilder(BuildTestScene);
    }
};

TEST_F(SceneTest, LoadIsDeferredAndAwakesEverythingBeforeAnyStart) {
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](Scene &s) {
        loaded.push_back(s.name());
        // Written to the same list as the probes' calls, so the comparison also fixes its place
        // after the last OnEnable.
        Calls().push_back("sceneLoaded");
    });
    SceneManager::LoadScene("stage");
    // The request alone runs nothing; the builder is first called during the next frame.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "stage");
    EXPECT_EQ(Calls(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "sceneLoaded"}));
    Frame();
    // Five entries came from the loading frame, so index 5 is the first of the next one. The
    // objects start a frame after they awake.
    EXPECT_EQ(Calls()[5], "a.Start");
    EXPECT_EQ(Calls()[6], "b.Start");
    EXPECT_EQ(loaded, Strings{"stage"});
    // GameObject::Find skips inactive objects, although "hidden" is in the scene.
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
}

TEST_F(SceneTest, ReplacementDestroysTheOldSceneAndKeepsThePersistentRoot) {
    SceneManager::LoadScene("stage");
    Frame();
    Ref<GameObject> a = GameObject::Find("a");
    auto &keeper = MakeProbe("keeper");
    auto &kid = MakeProbe("kid", &keeper.transform());
    GameObject::DontDestroyOnLoad(&kid); // moves the whole root
    EXPECT_TRUE(keeper.gameObject().scene().isPersistent());
    // Lets the new probes run their Start before the list is cleared, so the comparison below
    // holds no Start entries.
    Frame();
    Calls().clear();
    SceneManager::LoadScene("menu");
    Frame();
    EXPECT_FALSE(a);
    // The old scene still gets a full frame of updates. Only then is each of its objects disabled
    // and destroyed, and the new scene awakes last. The two kept probes see no teardown calls.
    EXPECT_EQ(Calls(), (Strings{"a.Update", "b.Update", "keeper.Update", "kid.Update", "a.LateUpdate", "b.LateUpdate",
                                "keeper.LateUpdate", "kid.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.OnDisable",
                                "b.OnDestroy", "m.Awake", "m.OnEnable"}));
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("keeper/kid"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    // The never-activated "h" was not awoken, so it gets no OnDestroy.
    EXPECT_TRUE(CallsOf("h").empty());
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("menu");
    // Has to be cleared before a frame runs, or the load would activate in that frame.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    Frame(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // While held, nothing of the new scene can be found.
    EXPECT_EQ(GameObject::Find("m"), nullptr);
    bool completed = false;
    // Stores what isDone() says inside the callback, so the operation must already count as done
    // when it is called.
    op->completed = [&](AsyncOperation &o) { completed = o.isDone(); };
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_NE(GameObject::Find("m"), nullptr);
}

TEST_F(SceneTest, LoadsBehindAHeldAsyncLoadWait) {
    auto op = SceneManager::LoadSceneAsync("stage");
    op->allowSceneActivation = false;
    SceneManager::LoadScene("menu");
    // "menu" was asked for later and may not overtake the held load.
    Frame(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    op->allowSceneActivation = true;
    // One frame activates both in turn: "stage" first, then "menu", which ends up active.
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndLeavesAnEmptyScene) {
    LogCapture log;
    SceneManager::LoadScene("nowhere");
    Frame();
    EXPECT_TRUE(log.Contains("Scene 'nowhere' couldn't be loaded"));
    // The builder failed only after the old scene had been given up, so an empty one remains.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(SceneTest, ALoadOfAMissingSceneIsRefusedAndTheCurrentSceneStays) {
    auto &p = MakeProbe("kept");
    Ref<Probe> ref = p;
    // This check is asked before anything is torn down, unlike a builder that fails, so a refusal
    // leaves the current scene as it was.
    SceneManager::SetSceneExists([](const std::string &name) { return name != "nowhere"; });
    LogCapture log;
    SceneManager::LoadScene("nowhere");
    auto op = SceneManager::LoadSceneAsync("nowhere");
    Frame();
    // Takes the check away again, so it cannot refuse loads elsewhere.
    SceneManager::SetSceneExists(nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Scene 'nowhere' does not exist; the current scene stays",
                                        "Scene 'nowhere' does not exist; the current scene stays"}));
    EXPECT_TRUE(ref) << "nothing was torn down";
    // A refused operation counts as done as well as failed, so code that waits for isDone() does
    // not wait forever.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(SceneManager::IsLoadPending());
}

TEST_F(SceneTest, InactiveSceneObjectAwakesAtFirstActivation) {
    SceneManager::LoadScene("stage");
    Frame();
    Transform *hidden = nullptr;
    // Walks the root objects because a lookup by name would not find an inactive one.
    for (GameObject *root : SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (root->name() == "hidden")
            hidden = &root->transform();
    }
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(CallsOf("h").empty());
    // Activating the parent awakes the probe below it within this call; no frame is needed.
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(CallsOf("h"), (Strings{"Awake", "OnEnable"}));
}

TEST_F(SceneTest, CreateEmptySceneReplacesAtOnce) {
    auto &p = MakeProbe("old");
    Ref<Probe> ref = p;
    Scene &s = SceneManager::CreateEmptyScene("test");
    EXPECT_FALSE(ref);
    EXPECT_EQ(&SceneManager::GetActiveScene(), &s);
    // There is no Start entry because no frame ran between creation and teardown.
    EXPECT_EQ(CallsOf("old"), (Strings{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

} // namespace

namespace {

TEST_F(SceneTest, ObjectKeptWhileItsSceneIsBuiltStillAwakes) {
    SceneManager::SetSceneBuilder([](const std::string &, Scene &into) {
        auto &go = GameObject::Create("SDK", into);
        go.AddComponent<Probe>("sdk");
        // Moves the object out of the scene while that scene is still being built, so awaking only
        // what the scene holds at the end would miss it.
        GameObject::DontDestroyOnLoad(&go);
        return true;
    });
    SceneManager::LoadScene("first");
    // The first frame loads and awakes the object; the second brings Start and the updates.
    Frame(2);
    EXPECT_EQ(CallsOf("sdk"), (Strings{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

} // namespace

namespace {

TEST_F(SceneTest, LoadAskedDuringActivationWaitsForTheNextFrame) {
    int loads = 0;
    SceneManager::AddSceneLoaded([&](Scene &) {
        ++loads;
        SceneManager::LoadScene("menu"); // every load asks for another: one per frame, never a hang
    });
    SceneManager::LoadScene("stage");
    // Loads "stage", whose callback at once asks for "menu". That request stays queued until the
    // second frame, so the counter goes up by one per frame.
    Frame();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "stage");
    Frame();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
}

} // namespace
