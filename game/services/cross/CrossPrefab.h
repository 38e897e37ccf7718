// The cross-promotion screen: a strip of thumbnails (each a looping frame animation of a promoted game), the video
// of the selected game, its title, a download button that reports the click and opens the game's store page, and
// a countdown after which the close button shows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/platform/media/VideoDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/services/cross/CrossSaveData.h"

namespace game {

/// A thumbnail of the strip.
class CrossGifItem : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> btn_Click;
    engine::Ref<engine::RawImage> Icon;
    engine::Ref<engine::GameObject> Select;
    CrossPackageNeed crossPackageNeed;

    const char *TypeName() const override { return "CrossGifItem"; }
    template <class F> void Fields(F &f) {
        f("btn_Click", btn_Click);
        f("Icon", Icon);
        f("Select", Select);
    }
    /// Stores the entry and activates the button.
    void GifInit(const CrossPackageNeed &entry);
    engine::Button *MyButton() const { return btn_Click.Get(); }
    engine::RawImage *MyIcon() const { return Icon.Get(); }
    engine::GameObject *MySelect() const { return Select.Get(); }
};

/// Portrait or landscape.
enum class CrossScreenEnum { Vertical = 0, Horizontal = 1 };

/// The screen's component, on the template "Cross/CrossCanvas".
class CrossPrefab : public engine::Behaviour {
  public:
    /// Seconds each frame of a thumbnail shows.
    static constexpr float kFrameSeconds = 0.1f;
    /// Largest frame image accepted, per side; frames per thumbnail.
    static constexpr int kMaxFrameSide = 1024;
    static constexpr size_t kMaxFrames = 300;

    engine::Ref<engine::Transform> VerticalPrefab, HorizontalPrefab;
    engine::Ref<engine::RawImage> VerVideo, HorVideo;
    engine::Ref<engine::GameObject> VerVideoMask, HorVideoMask;
    engine::Ref<engine::Image> Image_VerCountDown, Image_HorCountDown;
    engine::Ref<engine::Text> Text_VerCountDown, Text_HorCountDown;
    engine::Ref<engine::Button> btn_VerClose, btn_HorClose;
    engine::Ref<engine::Transform> VerContent, HorContent;
    engine::Ref<engine::Text> text_VerTitle, text_HorTitle;
    engine::Ref<engine::Button> btn_VerDownload, btn_HorDownload;

    /// The chosen layout and its widgets.
    engine::Ref<engine::Transform> Prefab;
    engine::Ref<engine::RawImage> Video;
    engine::Ref<engine::GameObject> VideoMask;
    engine::Ref<engine::Image> Image_CountDown;
    engine::Ref<engine::Text> Text_CountDown;
    engine::Ref<engine::Button> btn_Close;
    engine::Ref<engine::Transform> Content;
    engine::Ref<engine::Text> text_Title;
    engine::Ref<engine::Button> btn_Download;

    CrossScreenEnum crossScreenEnum = CrossScreenEnum::Vertical;
    CrossCampaign crossCampaign = CrossCampaign::reward;
    int CloneNum = 0;
    std::vector<engine::Ref<CrossGifItem>> crossGifItems;
    std::vector<CrossPackageNeed> packageNeeds;
    std::map<int, std::vector<std::shared_ptr<engine::Texture2D>>> ImageDic;
    std::string PackageName;
    engine::Ref<engine::GameObject> gifitem;
    int videoSetNum = -1;
    int CanCountDown = -1;
    float CountDownTime = 0, ReduceTime = 0;
    engine::Ref<engine::GameObject> LastSelect;
    bool CanGetCallBack = false;

    const char *TypeName() const override { return "CrossPrefab"; }
    template <class F> void Fields(F &f) {
        f("VerticalPrefab", VerticalPrefab);
        f("HorizontalPrefab", HorizontalPrefab);
        f("VerVideo", VerVideo);
        f("VerVideoMask", VerVideoMask);
        f("Image_VerCountDown", Image_VerCountDown);
        f("Text_VerCountDown", Text_VerCountDown);
        f("btn_VerClose", btn_VerClose);
        f("VerContent", VerContent);
        f("text_VerTitle", text_VerTitle);
        f("btn_VerDownload", btn_VerDownload);
        f("HorVideo", HorVideo);
        f("HorVideoMask", HorVideoMask);
        f("Image_HorCountDown", Image_HorCountDown);
        f("Text_HorCountDown", Text_HorCountDown);
        f("btn_HorClose", btn_HorClose);
        f("HorContent", HorContent);
        f("text_HorTitle", text_HorTitle);
        f("btn_HorDownload", btn_HorDownload);
    }
    void Update() override;

    void Init(CrossCampaign campaign);
    void ClosePrefab();
    void DownloadUrl();
    void Complete() { CanGetCallBack = true; }
    void ShowVideo(int position) { ClickGif(position); }
    void ClickGif(int position);
    void InterstitialComplete() {}
    void RewardComplete() {}

    /// True for a store package name: two or more dot-separated parts, each a letter then letters, digits or "_".
    static bool IsPackageName(const std::string &name);
    /// The decoder of the video shown (tests).
    const engine::VideoDecoder &Decoder() const { return decoder_; }
    /// The texture the video plays into (tests).
    std::shared_ptr<engine::Texture2D> VideoTexture() const { return videoTexture_; }

  private:
    void ShowGifItem();
    void SetImage(int position);
    engine::Routine PlayGif(int position);
    void SetVideo(int position);
    void SetSelect(int position);
    void StartCountDown();
    void ShowVideoFrame();

    engine::VideoDecoder decoder_;
    std::shared_ptr<engine::Texture2D> videoTexture_;
    std::vector<std::uint8_t> frame_;
    double videoTime_ = 0;
};

} // namespace game
