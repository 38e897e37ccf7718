// The registry of localised labels, so all of them can be renewed at once.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include <map>
#include <string>
#include <vector>

namespace game {

/// A registered label: its widget and text id.
struct texdata {
    engine::Ref<engine::Text> tex;
    std::string id;
    /// False when the widget is gone; otherwise sets its text from the id and gives true.
    bool renewtex();
};

/// An object with its text widget; nothing uses it.
struct tag {
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::Text> tex;
};

/// Registry of labels, made on first use and kept for the run.
class LanguageManager {
  public:
    /// The registry.
    static LanguageManager &Instance();

    /// Labels by running number.
    std::map<int, texdata> texlist;
    /// The next running number.
    int index = 0;
    /// Working list of RenewAllTex.
    std::vector<int> DeleteList;

    /// Stores a label under the next running number.
    void addtex(engine::Text *tex, const std::string &id);
    /// Renews every label and forgets those whose widget is gone.
    void RenewAllTex();
};

} // namespace game
