#include "content/Ui.h"

#include "Script/Language/TextReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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
  canvas.sortOrder = sortOrder;
  return root;
}

engine::GameObject& Element(engine::GameObject& parent, const std::string& name, const Place& at) {
  engine::GameObject& element = parent.world().create(name, &parent.transform());
  auto& rect = element.addComponent<engine::RectTransform>();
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
  rect.sizeDelta = {0.0f, 0.0f};
  return element;
}

engine::Image& AddImage(engine::GameObject& element, engine::Vec4 color, std::shared_ptr<const engine::Bitmap> sprite) {
  auto& image = element.addComponent<engine::Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return image;
}

engine::Text& AddLocalized(engine::GameObject& element, int textCode, int fontSize, engine::Vec4 color,
                           bool followsButtons) {
  engine::Text& text = AddFigure(element, "", fontSize, color);
  auto& reader = element.addComponent<TextReader>();
  reader.textCode = textCode;
  reader.isUI = true;
  reader.myText = &text;
  if (followsButtons) element.setTag("Texts");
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

engine::Button& AddButton(engine::GameObject& element, engine::Vec4 color, int textCode, int fontSize,
                          std::function<void()> onClick) {
  AddImage(element, color, engine::Sprites::roundedPanel());
  auto& button = element.addComponent<engine::Button>();
  button.onClick(std::move(onClick));
  if (textCode >= 0) {
    engine::GameObject& caption = Fill(element, element.name() + "Text");
    AddLocalized(caption, textCode, fontSize, kWhite);
  }
  return button;
}

}  // namespace content::ui
