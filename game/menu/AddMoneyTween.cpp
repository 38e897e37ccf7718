/*
 * Enabling the object takes coins from the pool at intervals and scatters them, then sends them to
 * the money counter in spawn order and disables the object. Spawn fills list_Item and starts Fly
 * only after its last wait, so Fly works on the full list. ReturnCoins serves both the normal end
 * and an early disable.
 */
#include "game/menu/AddMoneyTween.h"

#include "engine/core/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweener.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/util/TransformExtensions.h"
#include "game/menu/UIController.h"

namespace game {

void AddMoneyTween::OnEnable() { StartCoroutine(Spawn()); }

void AddMoneyTween::OnDisable() {
    // A burst cut short (its layer hidden or removed) still gives its coins back, so none stays taken for good.
    ReturnCoins();
}

void AddMoneyTween::ReturnCoins() {
    for (auto &coin : list_Item)
        if (coin)
            GameObjectPool::Instance().CloseGameObjectImmediately(coin.Get());
    // Emptied so that a second call, such as the one from OnDisable after Fly has finished, does
    // not return the same coins twice.
    list_Item.clear();
}

engine::Routine AddMoneyTween::Spawn() {
    for (int i = 0; i < itemCount; ++i) {
        if (item_Money) {
            engine::GameObject *coin = GameObjectPool::Instance().CreateObject(*item_Money, transform());
            // A pooled coin can still carry the placement of its last use, so it is reset before
            // being shown.
            TransformExtensions::InitTransformLocal(coin->transform());
            coin->SetActive(true);
            list_Item.emplace_back(coin);
            const float x = static_cast<float>(engine::Random::Range(-kScatter, kScatter));
            const float y = static_cast<float>(engine::Random::Range(-kScatter, kScatter));
            engine::DOLocalMove(coin->transform(), engine::Vector3(x, y, 0.f), kScatterTime);
        }
        co_await engine::WaitForSeconds(kSpawnInterval);
    }
    StartCoroutine(Fly());
}

engine::Routine AddMoneyTween::Fly() {
    co_await engine::WaitForSeconds(kFlyDelay);
    // Held weakly: the menu may go while the coins wait their turn.
    engine::Ref<UIController> counter(UIController::Instance());
    for (size_t i = 0; i < list_Item.size(); ++i) {
        engine::GameObject *coin = list_Item[i].Get();
        if (coin && counter && counter->image_Money) {
            // Read at each launch, so a coin aims at where the counter is at that moment.
            const engine::Vector3 home = counter->image_Money->transform().position();
            engine::DOMove(coin->transform(), home, kFlyTime)->SetEase(engine::Ease::InQuart).OnComplete([counter] {
                if (counter)
                    counter->PunchMoney();
            });
        }
        co_await engine::WaitForSeconds(kLaunchInterval);
    }
    // With the launch wait before it, the last coin has 0.06 + 1 = 1.06 seconds for its 0.5 second
    // flight before it is returned.
    co_await engine::WaitForSeconds(kLinger);
    ReturnCoins();
    gameObject().SetActive(false);
}

} // namespace game
