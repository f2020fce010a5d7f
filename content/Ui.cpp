/*
 * Builds screens from game objects that carry UI components: a canvas at the root, rectangles
 * under it, then images, text and buttons on those rectangles. An element needs its rectangle
 * before it gets a panel or button, because the panel's bitmap is drawn to the rectangle's size. A
 * button is put together from the other helpers: a panel on the element itself and, if wanted, a
 * child with a localized label. Panels of equal pixel size share one white bitmap and differ only
 * in the tint of their image.
 */
#include "content/Ui.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "Script/Language/TextReader.h"
#include "Script/Tags.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace content::ui {

engine::GameObject& Canvas(engine::World& world, const std::string& name, int sortOrder) {
  engine::GameObject& root = world.create(name);
  root.addComponent<engine::RectTransform>();
  engine::Canvas& canvas = root.addComponent<engine::Canvas>();
  canvas.referenceResolution = {1280.0f, 720.0f};
  // Every screen is laid out for 1280 x 720; expanding keeps all of it on screen in a narrow,
  // portrait or small window, and gives a wide or tall one more room at the edges.
  canvas.screenMatch = engine::Canvas::ScreenMatch::Expand;
  canvas.sortOrder = sortOrder;
  return root;
}

engine::GameObject& Element(engine::GameObject& parent, const std::string& name, const Place& at) {
  engine::GameObject& element = parent.world().create(name, &parent.transform());
  auto& rect = element.addComponent<engine::RectTransform>();
  // With both anchors on one point there is no stretch between them, so `sizeDelta` is the
  // element's whole size.
  rect.anchorMin = rect.anchorMax = at.anchor;
  rect.pivot = at.pivot;
  rect.anchoredPosition = at.position;
  rect.sizeDelta = at.size;
  return element;
}

engine::GameObject& Fill(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& element = parent.world().create(name, &parent.transform());
  auto& rect = element.addComponent<engine::RectTransform>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  // The anchors span the parent's corners, so a zero here means exactly the parent's size, with no
  // margin.
  rect.sizeDelta = {0.0f, 0.0f};
  return element;
}

engine::Image& AddImage(engine::GameObject& element, engine::Vec4 color, std::shared_ptr<const engine::Bitmap> sprite) {
  auto& image = element.addComponent<engine::Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return image;
}

namespace {

constexpr float kCornerRadius = 18.0f;  // canvas units, halved on small elements

// A white box of `w` x `h` pixels with rounded corners and a one-pixel soft edge, made once per size.
// Rows between the corners are all alike, so one of them is worked out and copied to the others.
std::shared_ptr<const engine::Bitmap> RoundedBox(int w, int h) {
  static std::map<std::pair<int, int>, std::shared_ptr<const engine::Bitmap>> made;
  // A new size puts an empty pointer in the map, filled at the end; the reference stays good
  // because nothing is inserted in between.
  auto& box = made[{w, h}];
  if (box) return box;
  auto bitmap = std::make_shared<engine::Bitmap>(w, h);
  // For 200 x 40 the radius is min(18, 12) = 12, and `half` reaches 88 x 8 from the middle to the
  // corner centres.
  const float r = std::min(kCornerRadius, 0.3f * static_cast<float>(std::min(w, h)));
  const engine::Vec2 half(0.5f * static_cast<float>(w) - r, 0.5f * static_cast<float>(h) - r);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  int straightRow = -1;  // the first row painted between the corners
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &bitmap->rgba[static_cast<size_t>(y) * rowBytes];
    const float py = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(h);
    const bool straight = std::abs(py) <= half.y;
    // In a 200 x 40 box, row 12 is the first straight one; it is painted in full and rows 13 to 27
    // copy it.
    if (straight && straightRow >= 0) {
      std::copy_n(&bitmap->rgba[static_cast<size_t>(straightRow) * rowBytes], rowBytes, row);
      continue;
    }
    if (straight) straightRow = y;
    for (int x = 0; x < w; ++x) {
      const engine::Vec2 p(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(w), py);
      // How far the pixel lies beyond the inner box, zero inside it. At 200 x 40 the corner pixel
      // is 11.5 out both ways, length 16.3, so alpha is 0; mid-edge it is 11.5 out one way and
      // alpha is 1.
      const engine::Vec2 out = glm::max(glm::abs(p) - half, engine::Vec2(0.0f));
      const float alpha = std::clamp(r - glm::length(out) + 0.5f, 0.0f, 1.0f);
      uint8_t* px = &row[static_cast<size_t>(x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  box = bitmap;
  return box;
}

}  // namespace

engine::Image& AddPanel(engine::GameObject& element, engine::Vec4 color) {
  // Read once, here: a later resize stretches this bitmap instead of drawing a new one.
  const engine::Vec2 size = element.getComponent<engine::RectTransform>()->size();
  const int w = static_cast<int>(std::lround(size.x));
  const int h = static_cast<int>(std::lround(size.y));
  // A size that rounds to zero or less has no pixels to draw, so the stock sprite stands in.
  if (w <= 0 || h <= 0) return AddImage(element, color, engine::Sprites::roundedPanel());
  return AddImage(element, color, RoundedBox(w, h));
}

engine::Text& AddLocalized(engine::GameObject& element, int textCode, int fontSize, engine::Vec4 color,
                           bool followsButtons) {
  engine::Text& text = AddFigure(element, "", fontSize, color);
  auto& reader = element.addComponent<TextReader>();
  reader.textCode = textCode;
  reader.isUI = true;
  // The reader keeps a plain pointer to the label, so the label must stay on the element as long
  // as the reader uses it.
  reader.myText = &text;
  if (followsButtons) element.setTag(kTagTexts);
  return text;
}

engine::Text& AddFigure(engine::GameObject& element, const std::string& text, int fontSize, engine::Vec4 color) {
  auto& label = element.addComponent<engine::Text>();
  label.setFont(engine::Font::english());
  label.setFontSize(fontSize);
  label.setText(text);
  label.color = color;
  return label;
}

engine::AnimationClip Fade(float length, float from, float to, float grow) {
  engine::AnimationClip clip;
  clip.length = length;
  clip.alpha = engine::Tween<float>{from, to};
  // Left unset at exactly 1, the default; a `grow` of 1.2 scales from 1 to 1.2 over the clip.
  if (grow != 1.0f) clip.scale = engine::Tween<engine::Vec2>{engine::Vec2(1.0f), engine::Vec2(grow)};
  return clip;
}

engine::Button& AddButton(engine::GameObject& element, engine::Vec4 color, int textCode, int fontSize,
                          std::function<void()> onClick) {
  AddPanel(element, color);
  auto& button = element.addComponent<engine::Button>();
  button.onClick(std::move(onClick));
  // Entry 0 is a real caption; any negative code leaves the button bare.
  if (textCode >= 0) {
    engine::GameObject& caption = Fill(element, element.name() + "Text");
    AddLocalized(caption, textCode, fontSize, kWhite);
  }
  return button;
}

}  // namespace content::ui
