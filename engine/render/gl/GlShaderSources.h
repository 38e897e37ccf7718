// GLSL ES 3.00 sources of the OpenGL ES back end's programs.
#pragma once

namespace engine::glsl {

/// Vertex shader lines shared by the mesh and shadow programs: a bind-pose vertex carried by up to four bones of the
/// palette (identity for a rigid mesh).
#define WILDSHOT_GLSL_SKINNING                                                                                         \
    "layout(location = 4) in vec4 aJoints;\n"                                                                          \
    "layout(location = 5) in vec4 aWeights;\n"                                                                         \
    "uniform int uSkinned;\n"                                                                                          \
    "uniform mat4 uBones[64];\n"                                                                                       \
    "mat4 skinMatrix() {\n"                                                                                            \
    "    if (uSkinned == 0) return mat4(1.0);\n"                                                                       \
    "    return uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +\n"                         \
    "           uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;\n"                          \
    "}\n"

/// Meshes: skinning by a palette of up to 64 bones (four per vertex), the lit and unlit shading models, the main
/// light's shadows (uShadowMode 0 none, 1 hard, 2 soft; uShadowParams: strength, depth bias, normal offset, fade
/// distance), fog, vertex colours. Rigid copies of one mesh with one material are drawn at once, each with its model
/// and normal matrices as instance attributes (uInstanced 1).
inline constexpr const char *kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
)" WILDSHOT_GLSL_SKINNING R"(layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMatrix;
uniform int uInstanced;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    mat4 skin = skinMatrix();
    mat4 model = uInstanced == 1 ? aModel : uModel;
    mat3 normalMatrix = uInstanced == 1 ? aNormalMatrix : uNormalMatrix;
    vec4 world = model * (skin * vec4(aPos, 1.0));
    vWorld = world.xyz;
    vNormal = normalMatrix * (mat3(skin) * aNormal);
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char *kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec4 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uEye;
uniform int uShadowMode;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;
out vec4 fragColor;
// The share of the main light reaching this point: 1 in the open, down to 1 - strength in full shadow.
float lightReaching(vec3 n, float diffuse) {
    if (uShadowMode == 0 || diffuse <= 0.0) return 1.0;
    float d = length(vWorld - uEye);
    float fade = clamp((uShadowParams.w - d) / (0.1 * uShadowParams.w), 0.0, 1.0);
    if (fade <= 0.0) return 1.0;
    // Surfaces the light grazes need the largest push to keep clear of their own depth.
    float slope = sqrt(1.0 - diffuse * diffuse);
    vec4 p = uShadowMatrix * vec4(vWorld + n * (uShadowParams.z * slope), 1.0);
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadowParams.y;
    float lit;
    if (uShadowMode == 2) {
        vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
        lit = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, ref));
        lit /= 9.0;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, ref));
    }
    return 1.0 - uShadowParams.x * fade * (1.0 - lit);
}
void main() {
    vec4 c = texture(uTex, vUV) * uColor * vColor;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        c.rgb *= uAmbient + uLightColor * diffuse * lightReaching(n, diffuse);
    }
    if (uFog == 1) {
        float d = length(vWorld - uEye);
        float f;
        if (uFogParams.x < 0.5) f = (uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 1e-4);
        else if (uFogParams.x < 1.5) f = exp(-uFogParams.y * d);
        else f = exp(-(uFogParams.y * d) * (uFogParams.y * d));
        c.rgb = mix(uFogColor, c.rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = c;
}
)";

/// The shadow map's depth pass: positions only (skinned like the meshes). Rigid copies of one mesh are drawn at once,
/// each with its model matrix as an instance attribute (uInstanced 1).
inline constexpr const char *kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 6) in mat4 aModel;
)" WILDSHOT_GLSL_SKINNING R"(uniform mat4 uModel;
uniform int uInstanced;
uniform mat4 uViewProj;
void main() {
    mat4 model = uInstanced == 1 ? aModel : uModel;
    gl_Position = uViewProj * model * (skinMatrix() * vec4(aPos, 1.0));
}
)";

inline constexpr const char *kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

/// Lines and interface quads: position and colour (and texture coordinates for quads).
inline constexpr const char *kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out int vKind;
void main() {
    vUV = aUV;
    vColor = aColor;
    vKind = int(aJoints.x + 0.5);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

/// Stream vertices say how they are coloured (kind in the first joint slot): 0 by the texture on unit 0, 1 by the
/// glyph atlas' alpha on unit 2, 2 by their colour alone; so interface quads of all three kinds share a draw.
inline constexpr const char *kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
flat in int vKind;
uniform sampler2D uTex;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
    // Both are sampled for every fragment, so neither sample sits in a branch.
    vec4 t = texture(uTex, vUV);
    float glyph = texture(uGlyphs, vUV).r;
    if (vKind == 1) t = vec4(1.0, 1.0, 1.0, glyph);
    else if (vKind == 2) t = vec4(1.0);
    fragColor = t * vColor;
}
)";

/// Full-screen passes: one triangle covering the target.
inline constexpr const char *kPostVertex = R"(#version 300 es
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char *kCopyFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); }
)";

/// uP0: scan-line count, scale, noise intensity, scan-line intensity; uP1: distortion, cubic distortion,
/// grey flag, time.
inline constexpr const char *kAnalogTvFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
uniform sampler2D uTex;
uniform vec4 uP0;
uniform vec4 uP1;
out vec4 fragColor;
float noise(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec2 c = vUV - 0.5;
    float r2 = dot(c, c);
    float f = 1.0 + r2 * (uP1.x + uP1.y * sqrt(r2));
    vec2 uv = f * c / max(uP0.y, 1e-3) + 0.5;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec4 col = texture(uTex, uv);
    if (uP1.z > 0.5) col.rgb = vec3(dot(col.rgb, vec3(0.299, 0.587, 0.114)));
    float n = noise(uv * 1000.0 + fract(uP1.w * 7.0) * 100.0);
    col.rgb += (n - 0.5) * uP0.z;
    float s = 0.5 + 0.5 * sin(uv.y * uP0.x * 3.14159265);
    col.rgb *= mix(1.0, s, uP0.w);
    fragColor = vec4(clamp(col.rgb, 0.0, 1.0), col.a);
}
)";

/// uP0: the reference white; uP1.x: 1 for the luminance-preserving mode.
inline constexpr const char *kWhiteBalanceFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
uniform vec4 uP0;
uniform vec4 uP1;
out vec4 fragColor;
void main() {
    vec4 col = texture(uTex, vUV);
    vec3 w = max(uP0.rgb, vec3(1e-3));
    vec3 r = col.rgb / w;
    if (uP1.x > 0.5) r *= dot(w, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(clamp(r, 0.0, 1.0), col.a);
}
)";

} // namespace engine::glsl
