/*
 * Makes the render components known by name and teaches the resource system to turn files into
 * textures, materials, models, clips and meshes. Each loader is picked by the requested type and
 * the file extension, so one .glb can serve as a model, a clip library or a mesh. Loaders report
 * bad content by throwing ResourceLoadError. Several of them load the same path again as a more
 * specific type and build on that result, so RegisterRenderTypes has to register those types too.
 */
#include "engine/render/RenderTypes.h"

#include "engine/anim/AnimationClipLibrary.h"

#include <nlohmann/json.hpp>

#include "engine/render/Billboards.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneAtmosphere.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

using JsonValue = nlohmann::json;

// The span only points into the string, so the string must outlive its use. A temporary passed
// straight into a call lasts until that full expression ends.
std::span<const uint8_t> AsBytes(const std::string &s) {
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

// Reads three or four numbers, and a missing fourth becomes 1: [0.2, 0.4, 0.6] gives alpha 1. The
// values are not clamped, which lets LoadMaterial use it for plain vectors as well. The where text
// opens the error message, so it should name the member being read.
Color ReadColor(const JsonValue &j, const std::string &where) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        throw ResourceLoadError(where + " must be [r, g, b] or [r, g, b, a]");
    for (const auto &v : j) {
        if (!v.is_number())
            throw ResourceLoadError(where + " must hold numbers");
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

JsonValue ParseJson(const ResourceSource &src) {
    // The last two arguments turn off parse exceptions and allow comments in the file. Broken JSON
    // then comes back as a discarded value, which the next check turns into a ResourceLoadError.
    JsonValue j = JsonValue::parse(src.ReadBytes(), nullptr, false, true);
    if (j.is_discarded() || !j.is_object())
        throw ResourceLoadError("not a JSON object");
    return j;
}

/// A material file: {"shader": name, "color": [r, g, b, a], "colors": {name: colour}, "floats": {name: number},
/// "vectors": {name: [x, y, z, w]}, "textures": {name: resource path}, "keywords": [name], "renderQueue": n,
/// "textureScaleOffset": [sx, sy, ox, oy]}. The keyword "_NOFOG" keeps the scene's fog off the material (skies).
std::shared_ptr<Material> LoadMaterial(const ResourceSource &src) {
    JsonValue j = ParseJson(src);
    std::shared_ptr<Shader> shader;
    // The shader is looked up before the other members because the material is constructed with
    // it. Without this member the pointer stays null and is passed on as such.
    if (auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string())
            throw ResourceLoadError("\"shader\" must be a name");
        shader = Shader::Find(it->get<std::string>()); // unknown: logged, the default lit shader stands in
    }
    auto m = std::make_shared<Material>(shader);
    // A path "a/b" gives the name "b". With no slash, find_last_of returns npos, and adding 1
    // wraps to 0, so the whole path is kept.
    m->name = src.path.substr(src.path.find_last_of('/') + 1);
    // The JSON object iterates in key order, not file order. "color" therefore comes before
    // "colors", and an entry in "colors" for the same property is applied later.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string &key = it.key();
        const JsonValue &v = it.value();
        // Already handled above; the empty branch keeps the key from being rejected as unknown.
        if (key == "shader") {
        } else if (key == "color") {
            m->SetColor(ReadColor(v, "\"color\""));
        } else if (key == "textureScaleOffset") {
            // The main texture's tiling and offset: [scale x, scale y, offset x, offset y].
            if (!v.is_array() || v.size() != 4)
                throw ResourceLoadError("\"textureScaleOffset\" must be [scale x, scale y, offset x, offset y]");
            // The size was checked above, so all four numbers come from the file and the alpha
            // default never applies.
            Color st = ReadColor(v, "\"textureScaleOffset\"");
            m->mainTextureScaleOffset = Vector4(st.r, st.g, st.b, st.a);
        } else if (key == "renderQueue") {
            if (!v.is_number_integer())
                throw ResourceLoadError("\"renderQueue\" must be a whole number");
            m->SetRenderQueue(v.get<int>());
        } else if (key == "keywords") {
            if (!v.is_array())
                throw ResourceLoadError("\"keywords\" must be a list of names");
            for (const auto &k : v) {
                if (!k.is_string())
                    throw ResourceLoadError("\"keywords\" must be a list of names");
                m->EnableKeyword(k.get<std::string>());
            }
        } else if (key == "colors" || key == "floats" || key == "vectors" || key == "textures") {
            if (!v.is_object())
                throw ResourceLoadError("\"" + key + "\" must map property names to values");
            for (auto p = v.begin(); p != v.end(); ++p) {
                std::string where = "\"" + key + "\" \"" + p.key() + "\"";
                if (key == "colors") {
                    m->SetColor(p.key(), ReadColor(p.value(), where));
                } else if (key == "floats") {
                    if (!p.value().is_number())
                        throw ResourceLoadError(where + " must be a number");
                    m->SetFloat(p.key(), p.value().get<float>());
                } else if (key == "vectors") {
                    // A vector may also have three numbers here; [1, 2, 3] is read with a fourth
                    // value of 1.
                    Color c = ReadColor(p.value(), where);
                    m->SetVector(p.key(), c.ToVector4());
                } else {
                    if (!p.value().is_string())
                        throw ResourceLoadError(where + " must be a resource path");
                    // A missing texture is logged by Resources; the property stays empty.
                    m->SetTexture(p.key(), Resources::Load<Texture>(p.value().get<std::string>()));
                }
            }
        } else {
            // An unknown key fails the whole material, so a misspelled member is reported instead
            // of being silently ignored.
            throw ResourceLoadError("unknown member \"" + key + "\"");
        }
    }
    return m;
}

std::shared_ptr<Model> LoadModel(const ResourceSource &src) {
    std::string bytes = src.ReadBytes();
    // The comparison is case-sensitive, and any extension other than exactly ".glb" is parsed as
    // text glTF.
    bool binary = src.file.extension() == ".glb";
    auto model = Model::Parse(AsBytes(bytes), binary, src.file.parent_path().string(), src.path);
    // Parse returns a result instead of throwing, so its error text is passed on as the exception
    // a loader uses.
    if (!model)
        throw ResourceLoadError(model.Error());
    return model.Value();
}

} // namespace

// The registered component names are the strings given here, so renaming a C++ class does not by
// itself change the name it is looked up by.
void RegisterRenderTypes() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<SceneAtmosphere>("SceneAtmosphere");
    ComponentRegistry::Register<TextureScroll>("TextureScroll");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<AnalogTvEffect>("AnalogTvEffect");
    ComponentRegistry::Register<WhiteBalanceEffect>("WhiteBalanceEffect");

    Resources::RegisterLoader<Texture2D>({".png", ".jpg", ".jpeg", ".tga"}, [](const ResourceSource &src) {
        auto t = std::make_shared<Texture2D>();
        t->name = src.path;
        if (!t->LoadImage(AsBytes(src.ReadBytes())))
            throw ResourceLoadError("not a readable image");
        return t;
    });
    Resources::RegisterLoader<RenderTexture>({".rendertexture"}, [](const ResourceSource &src) {
        // {"width": w, "height": h, "depth": bits}
        JsonValue j = ParseJson(src);
        // A missing key takes the fallback, but a present key of the wrong kind throws: {"width":
        // 512} gives 512 by 256 with depth 24. Sizes out of range are not rejected here, since the
        // RenderTexture constructor clamps them, so a width of 0 becomes 1.
        auto number = [&](const char *key, int fallback) {
            auto it = j.find(key);
            if (it == j.end())
                return fallback;
            if (!it->is_number_integer())
                throw ResourceLoadError(std::string("\"") + key + "\" must be a whole number");
            return it->get<int>();
        };
        auto t = std::make_shared<RenderTexture>(number("width", 256), number("height", 256), number("depth", 24));
        t->name = src.path;
        return t;
    });
    // A texture reference goes through the typed caches, so a camera's target and the image showing it share one.
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg", ".tga", ".rendertexture"},
                                       [](const ResourceSource &src) -> std::shared_ptr<Texture> {
                                           std::shared_ptr<Texture> t;
                                           // The extension decides which concrete type is loaded;
                                           // both branches convert to the base pointer, and a null
                                           // from either is turned into an error below.
                                           if (src.file.extension() == ".rendertexture")
                                               t = Resources::Load<RenderTexture>(src.path);
                                           else
                                               t = Resources::Load<Texture2D>(src.path);
                                           if (!t)
                                               throw ResourceLoadError("not a texture");
                                           return t;
                                       });
    Resources::RegisterLoader<Material>({".mat"}, LoadMaterial);
    Resources::RegisterLoader<Model>({".gltf", ".glb"}, LoadModel);
    // A model's animations, for controllers that take their clips' tracks from it.
    Resources::RegisterLoader<AnimationClipLibrary>({".gltf", ".glb"}, [](const ResourceSource &src) {
        // Parsing is left to the Model loader, so this one only gathers the clips. A model without
        // clips gives an empty library, not an error.
        auto model = Resources::Load<Model>(src.path);
        if (!model)
            throw ResourceLoadError("not a readable model");
        auto library = std::make_shared<AnimationClipLibrary>();
        for (const auto &clip : model->clips)
            library->Add(clip);
        return library;
    });
    Resources::RegisterLoader<Mesh>({".gltf", ".glb"}, [](const ResourceSource &src) {
        auto model = Resources::Load<Model>(src.path);
        // A file asked for as a Mesh yields its first mesh only; to reach the others, load it as a
        // Model. The null check must come first, as the load can fail.
        if (!model || model->meshes.empty())
            throw ResourceLoadError("the model has no mesh");
        return model->meshes.front();
    });
}

} // namespace engine
