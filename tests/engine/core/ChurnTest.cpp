/*
 * Stress-tests the object lifecycle with random operations that a seed makes repeatable. Act
 * performs one operation on an object from a shared pool, and it is called by the test loop and
 * also from the lifecycle callbacks and coroutines of the Churner behaviours, so operations nest
 * inside one another. Scene loads are mixed in, and after 400 frames the surviving components of
 * each seed are checked.
 */
#include "CoreFixture.h"

#include <random>

#include "engine/core/Debug.h"

using namespace engine;
using namespace coretest;

namespace {

// A behaviour that, each frame, does one random thing to a random object: the lifecycle's lists must survive
// every order of creation, activation, enabling, re-parenting, routines and destruction (ASan watches).
class Churner : public Behaviour {
  public:
    // All churners and the test draw from this one generator, so the seed fixes the whole sequence
    // of operations.
    static std::mt19937 &Rng() {
        static std::mt19937 rng;
        return rng;
    }
    // Holds Refs, not pointers: entries stay after their object is destroyed and then yield null.
    // Nothing is removed during a seed.
    static std::vector<Ref<GameObject>> &Pool() {
        static std::vector<Ref<GameObject>> pool;
        return pool;
    }
    static void Act() {
        auto &pool = Pool();
        // Returns null for an empty pool or a destroyed object, so callers have to check the
        // result.
        auto pick = [&]() -> GameObject * {
            if (pool.empty())
                return nullptr;
            return pool[Rng()() % pool.size()].Get();
        };
        switch (Rng()() % 9) {
        case 0:
        case 1: {
            // Destroyed objects still count here, so the limit is on objects made in a seed, not
            // on those alive.
            if (pool.size() > 300)
                break; // keep the population bounded
            GameObject *parent = pick();
            auto &go = GameObject::Create("n", parent && Rng()() % 2 ? &parent->transform() : nullptr);
            // The object joins the pool only after this call, so an Act nested in the new
            // component's callbacks cannot pick it.
            go.AddComponent<Churner>();
            pool.emplace_back(go);
            break;
        }
        case 2:
            if (GameObject *go = pick())
                go->SetActive(!go->activeSelf());
            break;
        case 3:
            if (GameObject *go = pick()) {
                if (auto *c = go->GetComponent<Churner>())
                    c->SetEnabled(!c->enabled());
            }
            break;
        case 4:
            // Half the time the destruction is delayed by 0.05 s, more than two frames, during
            // which other operations can still hit the doomed object.
            if (GameObject *go = pick())
                Object::Destroy(go, Rng()() % 2 ? 0.0f : 0.05f);
            break;
        case 5:
            // Removes just the component. The object stays in the pool without a Churner, which is
            // why other cases check GetComponent for null.
            if (GameObject *go = pick())
                Object::DestroyImmediate(go->GetComponent<Churner>());
            break;
        case 6: {
            GameObject *a = pick();
            GameObject *b = pick();
            // Both picks may be the same object, or b may lie below a; such moves are expected to
            // be refused. A null b moves a to the root.
            if (a)
                a->transform().SetParent(b ? &b->transform() : nullptr, Rng()() % 2);
            break;
        }
        case 7:
            if (GameObject *go = pick()) {
                if (auto *c = go->GetComponent<Churner>(); c && go->activeInHierarchy())
                    c->StartCoroutine(c->Wander());
            }
            break;
        case 8:
            if (GameObject *go = pick())
                GameObject::DontDestroyOnLoad(go);
            break;
        }
    }
    // Spreads five operations over several frames, as 0.03 s is longer than one frame. Any of them
    // may disable or destroy the object that runs the routine.
    Routine Wander() {
        for (int i = 0; i < 5; ++i) {
            Act();
            co_await WaitForSeconds(0.03f);
        }
    }
    void Update() override {
        if (Rng()() % 4 == 0)
            Act();
    }
    // Acting inside a callback changes objects while another change is still under way. The chance
    // of one in eight keeps such chains short.
    void OnEnable() override {
        if (Rng()() % 8 == 0)
            Act();
    }
    void OnDestroy() override {
        if (Rng()() % 8 == 0)
            Act();
    }
    void Start() override {
        if (Rng()() % 8 == 0)
            Act();
    }
    void OnDisable() override {
        if (Rng()() % 8 == 0)
            Act();
    }
};

TEST_F(CoreTest, RandomChurnKeepsTheLifecycleConsistent) {
    Debug::SetEnabled(false); // refused moves and the like are expected here; keep the output quiet
    for (unsigned seed : {1u, 5u, 9u, 17u}) {
        // The reset comes before seeding and clearing because it destroys the previous seed's
        // objects, whose OnDestroy can draw random numbers and add to the pool.
        Engine::Reset();
        Churner::Rng().seed(seed);
        Churner::Pool().clear();
        for (int i = 0; i < 20; ++i)
            Churner::Act();
        for (int f = 0; f < 400; ++f) {
            Churner::Act();
            // Loads come at frames 99, 199, 299 and 399; objects passed to DontDestroyOnLoad are
            // meant to live through them.
            if (f % 100 == 99)
                SceneManager::LoadScene("next");
            Frame();
        }
        // Whatever lives is consistent: live behaviours are the enabled ones on active objects.
        for (auto *c : GameObject::FindObjectsOfType<Churner>()) {
            EXPECT_TRUE(c->gameObject().activeInHierarchy()) << "seed " << seed;
            EXPECT_EQ(c->isActiveAndEnabled(), c->enabled()) << "seed " << seed;
        }
        Churner::Pool().clear();
    }
    // The switch is global and would otherwise silence later tests.
    Debug::SetEnabled(true);
}

} // namespace
