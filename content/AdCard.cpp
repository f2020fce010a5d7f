#include "content/AdCard.h"

#include <cmath>
#include <string>

#include "Script/Language/Language.h"
#include "Script/StoredKeys.h"
#include "content/TextCodes.h"
#include "content/Tuning.h"
#include "content/Ui.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec4;

constexpr int kCardOrder = 1000;  // over every screen of the game

// The entry `code` of the text table in the stored language, with "{0}" replaced by `number`.
std::string TableText(int code, int number = 0) {
  if (!Language::Instant) return "";
  const auto& table = Language::Instant->Texts;
  if (code < 0 || code >= static_cast<int>(table.size())) return "";
  const std::string* text = table[static_cast<size_t>(code)].inLanguage(engine::Prefs::GetInt(kKeyLanguage));
  if (!text) text = table[static_cast<size_t>(code)].inLanguage(0);
  std::string out = text ? *text : "";
  if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(number));
  return out;
}

// Once the card may be closed, the line under it says how with the keys or a pad; a finger or the
// mouse has the close button in view.
int CloseHintFor(engine::InputDevice device) {
  switch (device) {
    case engine::InputDevice::Keyboard: return kTextCloseHintKeys;
    case engine::InputDevice::Gamepad: return kTextCloseHintPad;
    case engine::InputDevice::Pointer: break;
  }
  return -1;
}

std::shared_ptr<engine::Font> FontFor(int language) {
  return language == 0 ? engine::Font::english() : engine::Font::otherLanguages();
}

// A car drawn flat, seen from above: wheels, body, cabin and turret; returns the body to paint.
engine::Image& DrawCar(GameObject& parent) {
  for (float x : {-95.0f, 95.0f}) {
    for (float y : {-60.0f, 60.0f}) {
      ui::AddImage(ui::Element(parent, "Wheel", {.position = {x, y}, .size = {50, 26}}), {0.08f, 0.08f, 0.1f, 1});
    }
  }
  engine::Image& body = ui::AddPanel(ui::Element(parent, "Body", {.size = {300, 130}}), ui::kSirenRed);
  ui::AddPanel(ui::Element(parent, "Cabin", {.position = {-10, 0}, .size = {120, 100}}), {0.15f, 0.2f, 0.3f, 1});
  ui::AddImage(ui::Element(parent, "Turret", {.position = {-10, 0}, .size = {60, 60}}), {0.25f, 0.25f, 0.28f, 1},
               engine::Sprites::circle());
  ui::AddImage(ui::Element(parent, "Barrel", {.position = {50, 0}, .size = {90, 12}}), {0.25f, 0.25f, 0.28f, 1});
  return body;
}

engine::Text& Line(GameObject& parent, const std::string& name, const ui::Place& at, int size, Vec4 colour) {
  return ui::AddFigure(ui::Element(parent, name, at), "", size, colour);
}

}  // namespace

void AdCard::build() {
  engine::World& world = engine::Engine::current().world();
  GameObject& canvas = ui::Canvas(world, "AdCard", kCardOrder);
  world.keepAcrossLoads(canvas);
  // Opaque, cover and card alike: an ad hides the game under it.
  ui::AddImage(ui::Fill(canvas, "Cover"), {0.02f, 0.03f, 0.07f, 1.0f});
  GameObject& card = ui::Element(canvas, "Card", {.size = {900, 560}});
  ui::AddPanel(card, Vec4(engine::Vec3(ui::kPanelLight), 1.0f));
  heading_ = &Line(card, "Advertisement", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -20}, .size = {300, 30}},
                   20, ui::kMuted);
  heading_->alignment = engine::TextAnchor::MiddleLeft;
  carName_ = &Line(card, "CarName", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -60}, .size = {800, 80}},
                   64, ui::kAmber);
  paint_ = &DrawCar(ui::Element(card, "Car", {.position = {0, 10}, .size = {300, 130}}));
  reward_ = &Line(card, "Reward", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 118}, .size = {800, 44}},
                  30, ui::kWhite);
  countdown_ = &Line(card, "Countdown",
                     {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 40}, .size = {800, 40}}, 26, ui::kMuted);
  GameObject& close = ui::Element(canvas, "CloseButton",
                                  {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-24, -24}, .size = {200, 64}});
  ui::AddButton(close, ui::kSirenRed, -1, 0, [] {
    if (auto* service = engine::Engine::current().system<engine::LocalAdService>()) service->close();
  });
  closeCaption_ = &Line(close, "CloseCaption", {.size = {190, 50}}, 28, ui::kWhite);
  closeButton_ = &close;
  root_ = &canvas;
}

void AdCard::refresh(engine::LocalAdService& service) {
  const engine::AdCard& card = *service.card();
  const int language = engine::Prefs::GetInt(kKeyLanguage);
  const int second = static_cast<int>(std::ceil(card.secondsLeft));
  const engine::InputDevice device = engine::Input::lastDevice();
  closeButton_->setActive(card.closable);
  if (second == shownSecond_ && language == language_ && device == device_) return;
  shownSecond_ = second;
  language_ = language;
  device_ = device;
  for (engine::Text* text : {heading_.get(), countdown_.get(), reward_.get(), closeCaption_.get()}) {
    text->setFont(FontFor(language));
  }
  heading_->setText(TableText(kTextAdvertisement));
  const int closeHint = CloseHintFor(device);
  countdown_->setText(!card.closable ? TableText(kTextSkipIn, second) : closeHint >= 0 ? TableText(closeHint) : "");
  reward_->setText(card.kind == engine::AdKind::Rewarded ? TableText(kTextRewardCoins) : "");
  closeCaption_->setText(TableText(kTextClose));
}

void AdCard::unscaledFrame(float) {
  auto* service = engine::Engine::current().system<engine::LocalAdService>();
  // The back key closes the card once it may be closed, as its close button does.
  if (service && service->card() && engine::Input::escapePressed()) service->close();
  const bool showing = service && service->card();
  if (!showing) {
    if (root_ && root_->activeSelf()) root_->setActive(false);
    return;
  }
  // A card coming up, the very first one (whose canvas is made now) included.
  const bool coming = !root_ || !root_->activeSelf();
  if (!root_) build();
  if (coming) {
    // Each card promotes the next car of the garage.
    const auto& cars = GameTuning().garage;
    if (!cars.empty()) {
      const GarageCar& car = cars[static_cast<size_t>(promoted_++) % cars.size()];
      carName_->setText(car.name);
      if (paint_) paint_->color = Vec4(car.body, 1.0f);
    }
    shownSecond_ = -1;
    root_->setActive(true);
  }
  refresh(*service);
}

}  // namespace content
