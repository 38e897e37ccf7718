/*
 * Opens the cross-promotion screen and runs it until it is closed. ShowPrefab instantiates the
 * canvas only when the saved counters agree, then calls Init, which binds the widgets of one
 * orientation, takes the list of games, clones the thumbnails, selects a random one and starts the
 * countdown. From then on Update moves the video clock and the countdown, while a coroutine per
 * thumbnail flips its frames. A position means the same game in packageNeeds, crossGifItems and
 * ImageDic, so the three have to stay aligned.
 */
#include "game/services/cross/CrossPrefab.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/media/ImageDecoder.h"
#include "engine/render/ImageDrawing.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/CanvasScaler.h"
#include "game/services/cross/CrossDownManager.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// The files of a game's folder that are not ".meta" companions, by name; logs how many files it holds.
std::vector<fs::path> Playable(const fs::path &folder) {
    std::vector<fs::path> files;
    size_t count = 0;
    std::error_code ec;
    // The error_code overloads turn a missing folder into an end iterator instead of an exception,
    // so the caller gets an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        ++count;
        const std::string name = it->path().filename().string();
        // The length test comes first because size() - 5 would wrap around for a shorter name.
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".meta") != 0)
            files.push_back(it->path());
    }
    engine::Debug::LogError(std::to_string(count) + "  files 长度");
    // Directory order is unspecified, so this sort fixes the order of animation frames. It
    // compares text, which puts "10.png" before "2.png"; numbered frames need equal width.
    std::sort(files.begin(), files.end());
    return files;
}

void SetActive(const engine::Ref<engine::GameObject> &go, bool active) {
    if (go)
        go->SetActive(active);
}

template <class T> void SetActive(const engine::Ref<T> &component, bool active) {
    if (component)
        component->gameObject().SetActive(active);
}

} // namespace

void CrossGifItem::GifInit(const CrossPackageNeed &entry) {
    crossPackageNeed = entry;
    SetActive(btn_Click, true);
}

// The length is tested first, so the regex never runs on a name above 255 characters. "com.foo"
// passes, "com" lacks a second part and "com.1a" has a part starting with a digit. No character
// that passes needs escaping in the query string DownloadUrl builds.
bool CrossPrefab::IsPackageName(const std::string &name) {
    static const std::regex pattern(R"(^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+$)");
    return name.size() <= 255 && std::regex_match(name, pattern);
}

void CrossPrefab::Init(CrossCampaign campaign) {
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    crossCampaign = campaign;
    const bool landscape = engine::Screen::width() >= engine::Screen::height();
    crossScreenEnum = landscape ? CrossScreenEnum::Horizontal : CrossScreenEnum::Vertical;
    if (auto *scaler = GetComponent<engine::CanvasScaler>()) {
        scaler->referenceResolution = landscape ? engine::Vector2{1280, 720} : engine::Vector2{720, 1280};
        scaler->matchWidthOrHeight = landscape ? 1.f : 0.f;
    }
    // The methods below work through these aliases, so they have to be set before the listeners
    // are added and ShowGifItem parents clones to Content.
    Prefab = landscape ? HorizontalPrefab : VerticalPrefab;
    Video = landscape ? HorVideo : VerVideo;
    VideoMask = landscape ? HorVideoMask : VerVideoMask;
    Image_CountDown = landscape ? Image_HorCountDown : Image_VerCountDown;
    Text_CountDown = landscape ? Text_HorCountDown : Text_VerCountDown;
    btn_Close = landscape ? btn_HorClose : btn_VerClose;
    Content = landscape ? HorContent : VerContent;
    text_Title = landscape ? text_HorTitle : text_VerTitle;
    btn_Download = landscape ? btn_HorDownload : btn_VerDownload;

    // A package name or list set before Init is kept. Otherwise the saved list is used without
    // this game's own first entry.
    if (PackageName.empty())
        PackageName = engine::Application::identifier();
    if (packageNeeds.empty())
        packageNeeds = CrossSaveData::Instance().WorkingList(PackageName);
    if (btn_Download)
        btn_Download->onClick.AddListener([this] { DownloadUrl(); });
    if (btn_Close)
        btn_Close->onClick.AddListener([this] { ClosePrefab(); });
    gifitem = engine::Resources::Load<engine::GameObject>("Cross/GifItem");

    ShowGifItem();
    // The counter is bounded by the saved list, which can be longer than the working one: with 5
    // unpacked and 4 entries left, 4 can be shown.
    const int shown = std::min(CrossSaveData::Instance().ZipGifUnpackNum, static_cast<int>(packageNeeds.size()));
    if (shown > 0) {
        const int position = engine::Random::Range(0, shown);
        SetVideo(position);
        SetSelect(position);
    }
    if (Prefab)
        Prefab->gameObject().SetActive(true);
    StartCountDown();
}

void CrossPrefab::ShowGifItem() {
    const int unpacked = std::min(CrossSaveData::Instance().ZipGifUnpackNum, static_cast<int>(packageNeeds.size()));
    if (!gifitem || !Content)
        return;
    for (int position = CloneNum; position < unpacked; ++position) {
        engine::GameObject &copy = engine::Instantiate(*gifitem, Content.Get(), false);
        CrossGifItem *item = copy.GetComponent<CrossGifItem>();
        // Stored even when the component is missing, since skipping it would shift later positions
        // against packageNeeds and ImageDic.
        crossGifItems.emplace_back(item);
        ++CloneNum;
        ImageDic[position] = {};
        SetImage(position);
        if (item == nullptr)
            continue;
        if (!item->btn_Click || !item->btn_Click->gameObject().activeSelf()) {
            copy.SetActive(true);
            item->GifInit(packageNeeds[static_cast<size_t>(position)]);
            if (item->btn_Click)
                item->btn_Click->onClick.AddListener([this, position] { ClickGif(position); });
            SetActive(item->btn_Click, true);
        }
        StartCoroutine(PlayGif(position));
    }
}

// Decodes one game's frames in file name order. Files that fail to decode or are too large do not
// count towards kMaxFrames, which at 0.1 seconds a frame allows 30 seconds of animation.
void CrossPrefab::SetImage(int position) {
    const fs::path folder = CrossGameDefines::GifFolder() / packageNeeds[static_cast<size_t>(position)].game_name;
    for (const fs::path &file : Playable(folder)) {
        if (ImageDic[position].size() >= kMaxFrames)
            break;
        engine::Result<engine::DecodedImage> image = engine::ImageDecoder::FromFile(file);
        if (!image) {
            engine::Debug::LogError(image.Error());
            continue;
        }
        const engine::DecodedImage &pixels = image.Value();
        if (pixels.width > kMaxFrameSide || pixels.height > kMaxFrameSide) {
            engine::Debug::LogErrorf("Cross-promotion frame {} is {}x{}, larger than {} a side", file.string(),
                                     pixels.width, pixels.height, kMaxFrameSide);
            continue;
        }
        auto texture = std::make_shared<engine::Texture2D>(100, 100);
        texture->SetPixelsTopDown(pixels.width, pixels.height, pixels.rgba);
        texture->Apply();
        ImageDic[position].push_back(std::move(texture));
    }
}

// Runs until the thumbnail or its icon is gone. With no decoded frames it stays at the first wait
// and the icon is not touched.
engine::Routine CrossPrefab::PlayGif(int position) {
    auto hasFrames = [this, position] { return !ImageDic[position].empty(); };
    co_await engine::WaitUntil(hasFrames);
    for (;;) {
        CrossGifItem *item = crossGifItems[static_cast<size_t>(position)].Get();
        if (item == nullptr || !item->Icon)
            co_return;
        SetActive(item->Icon, true);
        // A round takes one step more than it has frames, so the last frame stays for two: 12
        // frames give 13 steps, or 1.3 seconds.
        const size_t frames = ImageDic[position].size();
        for (size_t i = 0; i < frames; ++i) {
            if (item->Icon)
                item->Icon->texture = engine::ImageDrawing::MakeTextureRef(ImageDic[position][i]);
            co_await engine::WaitForSeconds(kFrameSeconds);
        }
        co_await engine::WaitForSeconds(kFrameSeconds);
    }
}

// Clicking the current thumbnail again changes nothing, as both calls return early for the
// position already shown.
void CrossPrefab::ClickGif(int position) {
    SetVideo(position);
    SetSelect(position);
}

void CrossPrefab::SetVideo(int position) {
    if (position == videoSetNum || position < 0 || position >= static_cast<int>(packageNeeds.size()))
        return;
    // Recorded before a file is looked for, so DownloadUrl follows the selected game even when it
    // has no playable video.
    videoSetNum = position;
    const CrossPackageNeed &entry = packageNeeds[static_cast<size_t>(position)];
    if (text_Title)
        text_Title->SetText(entry.game_name);
    const std::vector<fs::path> files = Playable(CrossGameDefines::VideoFolder() / entry.game_name);
    if (files.empty()) {
        engine::Debug::LogErrorf("Cross-promotion: no video for \"{}\"", entry.game_name);
        return;
    }
    const fs::path &file = files[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(files.size())))];
    if (engine::Status opened = decoder_.Open(file); !opened) {
        engine::Debug::LogError(opened.Error());
        return;
    }
    decoder_.SetLooping(true);
    videoTime_ = 0;
    videoTexture_ = std::make_shared<engine::Texture2D>(decoder_.Width(), decoder_.Height());
    if (Video)
        Video->texture = engine::ImageDrawing::MakeTextureRef(videoTexture_);
    SetActive(VideoMask, false);
    ShowVideoFrame();
}

void CrossPrefab::ShowVideoFrame() {
    if (!decoder_.IsOpen() || !videoTexture_)
        return;
    // Decode up to the frame due at the video's clock; a long frame catches up by a bounded number of frames.
    constexpr int kMaxFramesPerUpdate = 8;
    bool got = false;
    // The frame on screen is the last one whose time has come: the next is decoded once the clock reaches it.
    const double frameSeconds = decoder_.Fps() > 0 ? 1.0 / decoder_.Fps() : 1.0 / 30.0;
    // A negative CurrentTime makes a frame due whatever the clock says. At 25 frames a second, the
    // frame at 0.04 is followed once the clock reaches 0.08; the 1e-4 absorbs rounding.
    auto nextIsDue = [&] {
        return decoder_.CurrentTime() < 0 || decoder_.CurrentTime() + frameSeconds <= videoTime_ + 1e-4;
    };
    for (int i = 0; i < kMaxFramesPerUpdate && nextIsDue(); ++i) {
        // A loop takes CurrentTime back towards the start. With the clock left at, say, 10
        // seconds, the following frames would all count as due and playback would race at eight
        // frames an update.
        const int loops = decoder_.LoopCount();
        if (!decoder_.NextFrame(frame_))
            break;
        got = true;
        if (decoder_.LoopCount() != loops)
            videoTime_ = decoder_.CurrentTime(); // the video started over: so does its clock
    }
    if (got) {
        videoTexture_->SetPixelsTopDown(decoder_.Width(), decoder_.Height(), frame_);
        videoTexture_->Apply();
    }
}

void CrossPrefab::SetSelect(int position) {
    if (position < 0 || position >= static_cast<int>(crossGifItems.size()))
        return;
    CrossGifItem *item = crossGifItems[static_cast<size_t>(position)].Get();
    if (item == nullptr || !item->Select || item->Select == LastSelect)
        return;
    SetActive(LastSelect, false);
    SetActive(item->Select, true);
    LastSelect = item->Select;
}

void CrossPrefab::StartCountDown() {
    CountDownTime = ReduceTime = crossCampaign == CrossCampaign::interstitial ? 5.f : 25.f;
    if (Text_CountDown)
        Text_CountDown->SetText(fmt::format("{}", static_cast<int>(CountDownTime)));
    if (Image_CountDown) {
        Image_CountDown->SetFillAmount(1.f);
        Image_CountDown->gameObject().SetActive(true);
    }
    // CanCountDown is -1 before the start, 0 while counting and 1 when done; Update counts only at
    // 0.
    CanCountDown = 0;
}

void CrossPrefab::Update() {
    // The video comes before the countdown check, so it plays on after the countdown has ended.
    if (decoder_.IsOpen()) {
        videoTime_ += engine::Time::deltaTime();
        ShowVideoFrame();
    }
    if (CanCountDown != 0)
        return;
    ReduceTime -= engine::Time::deltaTime();
    if (Image_CountDown && CountDownTime > 0)
        Image_CountDown->SetFillAmount(std::max(0.f, ReduceTime / CountDownTime));
    if (ReduceTime < 0) {
        SetActive(Image_CountDown, false);
        SetActive(btn_Close, true);
        CanCountDown = 1;
        CanGetCallBack = true;
    }
    // Rounds to the nearest second, so 4.6 left shows "5" and 0.4 shows "0". The clamp keeps the
    // last update from showing a negative number.
    if (Text_CountDown)
        Text_CountDown->SetText(fmt::format("{:.0f}", std::max(0.f, ReduceTime)));
}

void CrossPrefab::DownloadUrl() {
    if (videoSetNum < 0 || videoSetNum >= static_cast<int>(packageNeeds.size()))
        return;
    const CrossPackageNeed &e = packageNeeds[static_cast<size_t>(videoSetNum)];
    CrossDownManager *manager = CrossDownManager::Instance();
    // Started on the manager, since ClosePrefab destroys this screen. The click is handed over
    // before the package name is checked, so one with a refused name is passed on too.
    if (manager != nullptr)
        manager->StartCoroutine(manager->WaitSend(e.adjust_name, manager->App_Name, crossCampaign));
    if (!IsPackageName(e.package_name)) {
        engine::Debug::LogErrorf("Cross-promotion: \"{}\" is not a store package; no page opened", e.package_name);
        return;
    }
    const std::string store = manager != nullptr ? manager->StoreUrl : std::string(CrossDownManager::kDefaultStoreUrl);
    engine::UrlOpener::Open(store + "/store/apps/details?id=" + e.package_name);
}

// Closing before the countdown ends makes no completion call, unless Complete has set the flag.
// Clearing the flag first keeps a repeated close from reporting twice.
void CrossPrefab::ClosePrefab() {
    if (CanGetCallBack) {
        CanGetCallBack = false;
        if (crossCampaign == CrossCampaign::interstitial)
            InterstitialComplete();
        else
            RewardComplete();
    }
    engine::Object::Destroy(&gameObject());
}

void CrossDownManager::ShowPrefab(CrossCampaign cross) {
    const CrossSaveData &s = CrossSaveData::Instance();
    // Both kinds must be fully unpacked and equal in number: 3 of 3 for each is ready, 3 of 3
    // animations with 2 of 3 videos is not. A canvas that fails to load ends in the same log line.
    const bool ready = s.ZipGifUnpackNum == s.DownLoadGif && s.ZipVideoUnpackNum == s.DownLoadVideo &&
                       s.ZipGifUnpackNum == s.ZipVideoUnpackNum && s.ZipGifUnpackNum > 0;
    engine::Ref<engine::GameObject> canvas =
        ready ? engine::Resources::Load<engine::GameObject>("Cross/CrossCanvas") : engine::Ref<engine::GameObject>();
    if (!canvas) {
        engine::Debug::LogError("广告未准备好");
        return;
    }
    engine::GameObject &copy = engine::Instantiate(*canvas);
    if (auto *screen = copy.GetComponent<CrossPrefab>())
        screen->Init(cross);
}

} // namespace game
