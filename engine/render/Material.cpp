#include "engine/render/Material.h"

namespace engine {

MaterialPtr Material::create(Vec4 color, TexturePtr texture) {
  auto m = std::make_shared<Material>();
  m->color_ = color;
  m->mainTexture_ = std::move(texture);
  return m;
}

MaterialPtr Material::clone() const { return std::make_shared<Material>(*this); }

}  // namespace engine
