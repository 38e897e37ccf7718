/*
 * Fills a shared text list from a JSON asset when the root object wakes, and makes that object
 * survive scene loads. The static pointer is cleared first and stays null unless the asset holds
 * an array under strTableCN.
 */
#include "game/foundation/core/MyGame.h"

#include "engine/core/GameObject.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"

namespace game {

std::shared_ptr<GameDB> MyGame::GameDB_;

void MyGame::Awake() {
    GameDB_.reset();
    if (auto doc = engine::Resources::Load<engine::JsonDocument>("AssetsBundle/Data")) {
        const auto &json = doc->root();
        auto it = json.find("strTableCN");
        if (it != json.end() && it->is_array()) {
            auto db = std::make_shared<GameDB>();
            // Entries that are not strings are skipped, so later ones move up.
            for (const auto &s : *it)
                if (s.is_string())
                    db->strTableCN.push_back(s.get<std::string>());
            GameDB_ = std::move(db);
        }
    }
    engine::GameObject::DontDestroyOnLoad(&gameObject());
}

} // namespace game
