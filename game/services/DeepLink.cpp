#include "game/services/DeepLink.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageArg.h"
#include "engine/platform/AndroidBridge.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/LogServerManager.h"

namespace game {

void DeepLink::Awake() {
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    RegisterMessage("ReceiveURI", [this](const engine::MessageArg &arg) {
        if (arg.IsString())
            ReceiveURI(arg.AsString());
    });
}

void DeepLink::Start() {
    engine::AndroidBridge::CallStatic(engine::DeepLinkPlugin::kClassName, "start", {gameObject().name()});
}

std::string DeepLink::Capped(const std::string &link) {
    if (link.size() <= kMaxLinkBytes)
        return link;
    std::size_t end = kMaxLinkBytes;
    // Step back over continuation bytes so the cut falls before a character's first byte.
    while (end > 0 && (static_cast<unsigned char>(link[end]) & 0xC0) == 0x80)
        --end;
    return link.substr(0, end);
}

void DeepLink::ReceiveURI(const std::string &received) {
    const std::string link = Capped(received);
    // The notice is written whatever the log switch says, and the switch is left as it was.
    const bool wasOn = engine::Debug::IsEnabled();
    engine::Debug::SetEnabled(true);
    engine::Debug::Log("收到DeepLink回调" + link);
    engine::Debug::SetEnabled(wasOn);

    SaveData &save = *SaveData::Instance();
    if (link.empty() || link == save.DeepLinkUri())
        return;
    LogServerManager::Instance().AdjustEvent("deeplink", {{"link", link}});
    save.DeepLinkUri(link);
}

} // namespace game
