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
uniform mat4 uShadowViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform float uShadows;
// The light is worked out at the corners: the faces are flat, so each corner's is its face's, and
// a pixel only adds the sun where the shadow map lets it through.
out vec4 vShaded;  // the colour in the shade, with its alpha
out vec3 vSunlit;  // what the sun adds to it
out vec3 vShadow;  // the point in the shadow map, with the depth to compare; at depth 0 nothing shades it
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec4 color = aColor * iColor;
  float diffuse = max(dot(normalize(mat3(iModel) * aNormal), -uLightDirection), 0.0);
  vShaded = vec4(color.rgb * mix(uAmbient, vec3(1.0), uUnlit), color.a);
  vSunlit = color.rgb * uLightColor * diffuse * (1.0 - uUnlit);
  // The light's projection is orthographic: no division by w.
  vShadow = (uShadowViewProjection * world).xyz * 0.5 + 0.5;
  // The bias is 1/4000 of the light's depth range: 0.64 units along the light at a shadow distance of 160.
  vShadow.z = uShadows > 0.5 ? vShadow.z - 0.00025 : 0.0;
#ifdef TEXTURED
  vUv = aUv;
#endif
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vShaded;
in vec3 vSunlit;
in vec3 vShadow;
out vec4 fragColor;
// One filtered lookup compares four texels and blends them. The map has a single level, and naming
// it spares the working out of one per pixel. Outside the map its outermost texels, kept at the far
// depth, let the light through.
uniform sampler2DShadow uShadowMap;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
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
void main() {
#ifdef CUT_AWAY
  // Only this variant may discard: a shader that can leaves the depth test until after it has run,
  // which on a software renderer shades every hidden pixel too.
  if (cutAway()) discard;
#endif
  fragColor = vec4(vShaded.rgb + vSunlit * textureLod(uShadowMap, vShadow, 0.0), vShaded.a);
#ifdef TEXTURED
  fragColor *= texture(uTexture, vUv);
#endif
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
