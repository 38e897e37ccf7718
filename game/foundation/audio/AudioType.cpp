/*
 * Maps sound codes to their text names and back through one table, in which a name's position is
 * the number of its code. AudioTypeName indexes the table directly, while ParseAudioType searches
 * it from the front, so both directions agree as long as the table follows the order of the enum.
 */
#include "game/foundation/audio/AudioType.h"

namespace game {

namespace {

// The order is the contract: the first entry belongs to value 0 and "玻璃破碎" to value 2, so a name
// inserted before the end shifts all later ones. Too many names fail to compile, but too few
// compile and leave empty names at the tail.
constexpr std::array<std::string_view, kAudioTypeCount> kNames = {
    "水果破碎",       "盒子破碎",
    "玻璃破碎",       "击中铁质物体",
    "击中木制物体",   "手枪开火",
    "水下开枪",       "击中木板",
    "击中金属片",     "击中水泥",
    "木头击中",       "子弹击中杆子",
    "子弹击中铁板",   "主界面BGM",
    "鸟飞过",         "鸭子叫",
    "鸭子飞行",       "打中动物",
    "蜂鸟死亡",       "鸭子死亡",
    "蝙蝠",           "切换",
    "水下呼吸",       "水下环境",
    "气泡",           "鱼加速游动",
    "鱼死亡挣扎",     "撒鱼饵",
    "鱼吃东西",       "鱼缸BGM",
    "快艇",           "鱼落水",
    "击中靶子",       "击中南瓜",
    "击中木箱",       "击中气球",
    "击中圆桶",       "击中酒瓶",
    "BGM1",           "BGM2",
    "VO_1",           "VO_2",
    "VO_3",           "VO_4",
    "VO_5",           "VO_6",
    "VO_7",           "VO_8",
    "VO_9",           "VO_10",
    "VO_g1",          "VO_g2",
    "VO_g3",          "VO_g4",
    "VO_g5",          "FINISH",
    "胜利",           "失败",
    "奖杯获得",       "获得钱",
    "按钮点击",       "星星达成",
    "Ready",          "Go",
    "GetBullet",      "RotatePrize",
    "Pistol01",       "Pistol01_换弹",
    "Pistol02",       "Pistol02_换弹",
    "Pistol02_瞄准",  "Pistol03",
    "Pistol03_换弹",  "Pistol04",
    "Pistol04_换弹",  "SMG01",
    "SMG01_换弹",     "SMG02",
    "SMG02_换弹",     "SMG03",
    "SMG03_换弹",     "SMG04",
    "SMG04_换弹",     "ShotGun01",
    "ShotGun01_换弹", "ShotGun01_上膛",
    "ShotGun02",      "ShotGun02_换弹",
    "ShotGun02_上膛", "ShotGun03",
    "ShotGun03_换弹", "ShotGun03_上膛",
    "ShotGun04",      "ShotGun04_换弹",
    "ShotGun04_上膛", "ShotGun05",
    "ShotGun05_换弹", "ShotGun05_上膛",
    "SR01",           "SR01_换弹",
    "SR01_上膛",      "SR02",
    "SR02_换弹",      "SR02_上膛",
    "SR03",           "SR03_换弹",
    "SR03_上膛",      "SR04",
    "SR04_换弹",      "SR04_上膛",
    "SR05",           "SR05_换弹",
    "SR05_上膛",      "名次",
    "购买",           "死亡",
    "GlassBroken",    "win",
    "危险",
};

} // namespace

std::string_view AudioTypeName(AudioType type) {
    const int i = static_cast<int>(type);
    // The range test comes first because a cast can give an AudioType a number outside the table;
    // such a value yields an empty name.
    return i >= 0 && i < kAudioTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view();
}

std::optional<AudioType> ParseAudioType(std::string_view name) {
    for (int i = 0; i < kAudioTypeCount; ++i) {
        // The match is exact, case included: "win" is found, "Win" is not.
        if (kNames[static_cast<size_t>(i)] == name)
            return static_cast<AudioType>(i);
    }
    return std::nullopt;
}

} // namespace game
