#include "engine/render/Material.h"

#include "engine/core/Recycler.h"

namespace engine {

MaterialPtr Material::create(Vec4 color, TexturePtr texture) {
  auto m = std::make_shared<Material>();
  m->color_ = color;
  m->mainTexture_ = std::move(texture);
  return m;
}

// A car's own material is copied when it burns, during play: the copy lives in recycled memory.
MaterialPtr Material::clone() const { return std::allocate_shared<Material>(RecyclingAllocator<Material>{}, *this); }

}  // namespace engine
