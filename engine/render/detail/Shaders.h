#pragma once
// Internal to the render layer: shader sources, kept to what OpenGL ES 3 also accepts. The
// version line, and the defines of a variant, are added when they are compiled.

namespace engine::detail {

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uStillViewProjection;
uniform mat4 uMovingViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vStill;
out vec4 vMoving;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vNormal = mat3(iModel) * aNormal;
  vUv = aUv;
  vColor = aColor * iColor;
  vStill = uStillViewProjection * world;
  vMoving = uMovingViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vStill;
in vec4 vMoving;
out vec4 fragColor;
uniform sampler2D uTexture;
// The still casters' shadows and the moving ones', in maps of the same texel size.
uniform sampler2DShadow uStillMap;
uniform sampler2DShadow uMovingMap;
uniform float uStillTexel;
uniform float uMovingTexel;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform float uShadows;
// Cut-away surfaces (the CUT_AWAY variant): per revealed object its circle in window pixels (x, y, radius) and the window
// depth of its near side; surfaces nearer than that inside the circle are left out, fully at the
// middle and thinning out to the rim in an ordered dither, so the object shows through its own
// opening while the building keeps its outline.
#ifdef CUT_AWAY
uniform int uRevealCount;
uniform vec4 uReveals[8];
const float kDither[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
bool cutAway() {
  float open = 0.0;
  for (int i = 0; i < uRevealCount; ++i) {
    vec4 r = uReveals[i];
    if (gl_FragCoord.z >= r.w) continue;
    float d = length(gl_FragCoord.xy - r.xy) / r.z;
    open = max(open, 1.0 - smoothstep(0.55, 1.0, d));
  }
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  return open * 16.0 > kDither[cell.y * 4 + cell.x] + 0.5;
}
#endif
// Each lookup compares four texels and blends them; the SHARP variant takes one lookup, the
// others four round it for a softer edge.
float lightVisible(sampler2DShadow map, vec4 light, float texel) {
  vec3 p = light.xyz / light.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
#ifdef SHARP
  return texture(map, vec3(p.xy, p.z - 0.002));
#else
  float sum = 0.0;
  for (int x = -1; x <= 1; x += 2) {
    for (int y = -1; y <= 1; y += 2) {
      sum += texture(map, vec3(p.xy + vec2(float(x), float(y)) * texel * 0.75, p.z - 0.002));
    }
  }
  return sum * 0.25;
#endif
}
void main() {
#ifdef CUT_AWAY
  // Only this variant may discard: a shader that can leaves the depth test until after it has run,
  // which on a software renderer shades every hidden pixel too.
  if (cutAway()) discard;
#endif
  vec4 base = texture(uTexture, vUv) * vColor;
  if (uUnlit > 0.5) {
    fragColor = base;
    return;
  }
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  float visible = 1.0;
  if (uShadows > 0.5) {
    visible = min(lightVisible(uStillMap, vStill, uStillTexel), lightVisible(uMovingMap, vMoving, uMovingTexel));
  }
  fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse * visible), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::detail
