/*
 * Keeps a target's hit points in step with its health bar, swaps its body's material for night
 * vision and pays its kill into the stage score. The night-vision material is made from the normal
 * one on first use and then kept.
 */
#include "game/stage/TargetFacts.h"

#include <algorithm>
#include <cctype>

#include "game/foundation/tables/MyData.h"
#include "game/stage/GameManager.h"
#include "game/stage/NightVisionLook.h"
#include "game/stage/WaveManager.h"

namespace game {

void TargetFacts::CurrentHp(int v) {
    currentHp_ = v;
    // A maxHp of 0 leaves the bar alone and avoids a division by zero; 30 of 120 sets it to 0.25.
    if (bloodUI && maxHp != 0)
        bloodUI->SetBlood(static_cast<float>(v) / static_cast<float>(maxHp));
}

void TargetFacts::OpenUI() {
    if (bloodUI)
        bloodUI->Open();
}

void TargetFacts::CloseUI() {
    if (bloodUI)
        bloodUI->Close();
}

std::shared_ptr<engine::Material> TargetFacts::normalmat() { return normalmat_; }

std::shared_ptr<engine::Material> TargetFacts::nightvisionmat() {
    if (!nightvisionmat_)
        nightvisionmat_ = nightvision::MakeMaterial(normalmat_);
    return nightvisionmat_;
}

engine::GameObject *TargetFacts::body() { return body_.Get(); }

void TargetFacts::TurnToNightVisionMode() { nightvision::Wear(body_.Get(), nightvisionmat()); }

void TargetFacts::TurnToNormalMode() { nightvision::Wear(body_.Get(), normalmat_); }

const MyEnemyData *TargetFacts::Row() const { return MyData::GetEnemyDataByID(id_); }

std::string TargetFacts::InfoText(const std::string &between) const {
    std::string name = englishName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name + between + std::to_string(money());
}

void TargetFacts::PayKill(int value) {
    GameManager &gm = GameManager::Instance();
    // The score rises before OnDeathEvent runs, so its listeners read the new total.
    gm.NowScore(gm.NowScore() + value);
    if (WaveManager::_instance && WaveManager::_instance->OnDeathEvent)
        WaveManager::_instance->OnDeathEvent(value);
}

} // namespace game
