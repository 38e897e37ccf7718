/*
 * Changes money, score and trophies through the game's shared instances, and turns an object
 * towards a target. GameStatus also gathers a frame rate per update, which ShowIE averages and
 * then empties. Apart from its settings, the state kept here is those samples and the next trophy
 * id.
 */
#include "game/devtools/CheatComponents.h"

#include <numeric>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/DataManager.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/UIController.h"

namespace game::devtools {

void GameStatus::Start() {
    // The full sum is passed, not the shortfall: a record with 40,000,000 asks for 100,000,000
    // more, not 60,000,000.
    if (SaveData::Instance()->Money() < kRichMoney)
        UIController::Instance().AddMoney(kRichMoney, kRichCoins);
    gameObject().SetActive(false);
}

void GameStatus::Update() {
    const float dt = engine::Time::deltaTime();
    // A zero step, as when game time stands still, has no rate and would divide by zero. A step of
    // 0.016 s is stored as 62.
    if (dt > 0)
        frameCollect.push_back(static_cast<int>(1.0f / dt));
}

void GameStatus::Success() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    EventCenter::Broadcast(EventTypeEnum::AddScore, kSuccessScore);
}

engine::Routine GameStatus::ShowIE() {
    for (;;) {
        co_await engine::WaitForSeconds(kShowEvery);
        std::string shown = "5";
        if (!frameCollect.empty()) {
            const long long sum = std::accumulate(frameCollect.begin(), frameCollect.end(), 0LL);
            // Whole-number division: samples 60, 61 and 61 show 60.
            shown = std::to_string(sum / static_cast<long long>(frameCollect.size()));
            frameCollect.clear();
        }
        if (txt)
            txt->SetText(shown);
    }
}

void TestManager::AddMoney() {
    SaveData *save = SaveData::Instance();
    // Widened before adding: 2,147,480,000 plus 10,000 would overflow an int.
    const long long raised = static_cast<long long>(save->Money()) + kMoneyStep;
    // The record's money stays a 32-bit amount; a raise past the top stops there.
    save->Money(raised > INT32_MAX ? INT32_MAX : static_cast<int>(raised));
}

void TestManager::GetTrophy() {
    if (i < 0 || static_cast<size_t>(i) >= DataManager::Instance().list_TrophyData.size())
        return;
    UIBase *page = UIController::Instance().GetPanel(UIPanelType::TrophyPanel);
    auto *trophies = dynamic_cast<TrophyPanel *>(page);
    engine::Debug::Log(fmt::format("TestManager: trophy page {}", trophies ? trophies->gameObject().name() : "none"));
    if (!trophies) {
        engine::Debug::LogError("TestManager: the scene has no trophy page; no trophy granted");
        return;
    }
    trophies->GetTrophy(i);
    // Advanced only after a grant, so a call that finds no trophy page leaves the same trophy
    // next.
    ++i;
}

void DebugText::Update() {
    engine::Transform &self = transform();
    if (tar) {
        const engine::Vector3 to = tar->position() - self.position();
        // A target at this very position gives no direction to turn to; the levelling below still
        // runs.
        if (glm::dot(to, to) > 0) {
            const engine::Quaternion want = engine::Quat::LookRotation(to);
            self.SetRotation(engine::Quat::RotateTowards(self.rotation(), want, speed * engine::Time::deltaTime()));
        }
    }
    const engine::Vector3 angles = self.eulerAngles();
    self.SetEulerAngles({0, angles.y, 0});
}

void DebugText::dEBUG(int index) {
    if (index == 2) {
        engine::Debug::Log("222222");
        return;
    }
    if (index == 1)
        engine::Debug::Log("111111");
    engine::Debug::LogError("dsadsadsadsasd");
}

} // namespace game::devtools
