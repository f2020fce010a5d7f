// Scene 1: the garage carousel under the menu camera, the car panel, records and coins, and the
// mode-selection and settings panels over a backdrop.
#include <string>
#include <vector>

#include "Script/GUI/MainMenu.h"
#include "Script/GUI/ReplaysPanel.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "Script/Player/Car.h"
#include "Script/Tags.h"
#include "content/Library.h"
#include "content/RecordPanels.h"
#include "content/SceneParts.h"
#include "content/TextCodes.h"
#include "content/Tuning.h"
#include "content/Ui.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;

// Used both to place the models and as the menu's CharacterSpace. The two must agree, or the
// carousel would stop between cars.
constexpr int kCarSpacing = 10;
// One settings button per language. The button's index is also the language number given to
// LanguageBtn and the offset from kTextFirstLanguageName, so the order of the names in the text
// table has to match.
constexpr int kLanguages = 12;

// Calls an operation of a menu script if it is still there.
template <auto F, class T, class... A>
std::function<void()> Call(T& menu, A... args) {
  // The arguments are captured by value, so a button made in a loop keeps its own index after the
  // loop has moved on. The menu is held through a Ref that is tested at each press, so a late
  // press after the menu is gone does nothing.
  return [ref = engine::Ref<T>(menu), args...] {
    if (ref) (ref.get()->*F)(args...);
  };
}

void AddShowroom(engine::World& world) {
  GameObject& camera = world.create("MenuCamera");
  camera.setTag(kTagMainCamera);
  camera.transform().setPosition({0.0f, 8.0f, -21.0f});
  // The direction is worked out from the camera's own position, so the position has to be set
  // first. The target is 1.2 above the origin, where the car in the middle stands.
  camera.transform().setRotation(engine::LookRotation(engine::Vec3(0.0f, 1.2f, 0.0f) - camera.transform().position()));
  auto& lens = camera.addComponent<engine::Camera>();
  lens.setFieldOfView(40.0f);
  lens.setBackgroundColor({0.04f, 0.05f, 0.1f, 1.0f});
  camera.addComponent<engine::AudioListener>();

  GameObject& light = world.create("ShowroomLight");
  light.transform().setRotation(engine::FromEuler(55.0f, 30.0f, 0.0f));
  auto& sun = light.addComponent<engine::Light>();
  sun.setColor({1.0f, 0.92f, 0.82f});
  sun.setShadowDistance(60.0f);

  // A dark floor with a lit turntable under the car in the centre.
  GameObject& floor = world.create("Floor");
  // The showroom stands still: its shadows are drawn once.
  floor
      .addComponent<engine::MeshRenderer>(engine::Mesh::plane({200.0f, 200.0f}, {0.1f, 0.11f, 0.16f, 1.0f}),
                                          engine::Material::create())
      .setStill(true);
  GameObject& table = world.create("Turntable");
  table.transform().setPosition({0.0f, 0.05f, 0.0f});
  table
      .addComponent<engine::MeshRenderer>(engine::Mesh::cylinder(5.5f, 0.1f, 40, {0.3f, 0.32f, 0.4f, 1.0f}),
                                          engine::Material::create())
      .setStill(true);
  // Radius 6 against the turntable's 5.5 leaves a rim half a unit wide. The ring is also lower
  // than the table, so the table covers its middle and just the rim shows.
  GameObject& ring = world.create("TurntableRing");
  ring.transform().setPosition({0.0f, 0.03f, 0.0f});
  auto& glow = ring.addComponent<engine::MeshRenderer>(engine::Mesh::cylinder(6.0f, 0.06f, 40, ui::kAmber),
                                                       engine::Material::create());
  // Unlit, the rim keeps its full amber whatever the light and shadows do. The material was
  // created for this ring, so the change does not touch the floor or the table.
  glow.sharedMaterial()->setUnlit(true);
  glow.setStill(true);
}

// The display models on the carousel root, car i at x = i x spacing.
void AddCarousel(engine::World& world, MainMenu& menu) {
  // The models are children of this one root, so moving it carries the whole row. The menu gets
  // both the root and the separate models.
  GameObject& root = world.create("PlayersMenuRect");
  menu.PlayersMenuRect = &root.transform();
  const auto& models = GameTemplates().garageModels;
  for (size_t i = 0; i < models.size(); ++i) {
    engine::Vec3 at(static_cast<float>(i) * kCarSpacing, 0.0f, 0.0f);
    // Car 2 stands at x = 20, and the models share one yaw of 215 degrees. They are pushed in
    // template order, so an index into Players is also the index into garageModels and, by the
    // library's ordering, into playerCars.
    GameObject& model = world.instantiate(models[i], at, engine::AngleAxis(215.0f, engine::kUp), &root.transform());
    menu.Players.push_back(&model.transform());
  }
  // Taken after the loop, so the limit follows the number of models built and needs no change when
  // the garage grows.
  menu.CharacterLimit = static_cast<int>(menu.Players.size());
  menu.CharacterSpace = kCarSpacing;
}

// The player cars' own scripts, never switched on, so the panel can read their speed and power.
void AddCarSettings(engine::World& world, MainMenu& menu) {
  GameObject& holder = world.create("PlayersCarSetting");
  // Must come before the cars are created: they are then born under an inactive parent, and their
  // scripts do not start. Switched off afterwards, the cars would already have been live in the
  // menu for a moment.
  holder.setActive(false);
  for (const engine::Template& tpl : GameTemplates().playerCars) {
    GameObject& car = world.instantiate(tpl, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), &holder.transform());
    // The true argument makes the search include inactive objects; the holder is off, so without
    // it no Car would be found. The entries line up with the garage order.
    menu.PlayersCarSetting.push_back(car.getComponentInChildren<Car>(true));
  }
  // Names and prices come from the tuning file, not from the car templates. PlayersNames,
  // PlayersPrices, PlayersCarSetting and Players are parallel lists: index i has to mean the same
  // car in all four, so a car added to one needs its place in the others.
  for (const GarageCar& car : GameTuning().garage) {
    menu.PlayersNames.push_back(car.name);
    menu.PlayersPrices.push_back(car.price);
  }
}

// The showroom around the car in the middle, for the keyboard and gamepad: while it has the focus,
// left and right browse the cars. It draws nothing and takes no touch, so swipes stay the
// carousel's own; only the focus ring shows it. Its top and bottom are fractions of the screen's
// height, as the showroom camera's view is, so the ring frames the car in every window shape.
void AddCarouselFocus(GameObject& canvas, MainMenu& menu) {
  GameObject& showroom = ui::Fill(canvas, "Carousel");
  auto& rect = *showroom.getComponent<engine::RectTransform>();
  // Both x anchors sit at the centre, so the width is sizeDelta's 580. The y anchors differ, so a
  // sizeDelta of 0 gives exactly the span between them: on a canvas 720 high, from about 205 to
  // 620.
  rect.anchorMin = {0.5f, 0.285f};
  rect.anchorMax = {0.5f, 0.861f};
  rect.sizeDelta = {580.0f, 0.0f};
  auto& carousel = showroom.addComponent<engine::Button>();
  // A step from the keyboard or gamepad goes straight to BrowseCars. No click action is given, and
  // the Ref keeps a step that arrives after the menu is gone harmless.
  carousel.onStep([ref = engine::Ref<MainMenu>(menu)](int step) {
    if (ref) ref->BrowseCars(step);
  });
}

// A caption over a figure, the way every record and stat is shown.
engine::Text& Stat(GameObject& parent, const std::string& name, int caption, const ui::Place& at, int size = 30) {
  // Returns the figure's text, not the box, so the caller can store it in the menu, which writes
  // the value later; until then it shows 0. The caption takes 28 units at the top and the figure
  // 40 at the bottom, so a box 70 high keeps them 2 apart.
  GameObject& box = ui::Element(parent, name, at);
  GameObject& label =
      ui::Element(box, name + "Caption", {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .size = {at.size.x, 28}});
  ui::AddLocalized(label, caption, 18, ui::kMuted);
  GameObject& figure =
      ui::Element(box, name + "Figure", {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .size = {at.size.x, 40}});
  return ui::AddFigure(figure, "0", size, ui::kWhite);
}

void AddTopBar(GameObject& canvas, MainMenu& menu) {
  GameObject& bar = ui::Element(canvas, "TopBar", {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .size = {1280, 86}});
  ui::AddImage(bar, ui::kPanel);
  GameObject& coins =
      ui::Element(bar, "Coins", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {200, 60}});
  ui::AddPanel(coins, ui::kPanelLight);
  GameObject& coin = ui::Element(coins, "CoinIcon", {.anchor = {0, 0.5f}, .position = {32, 0}, .size = {42, 42}});
  ui::AddImage(coin, ui::kWhite, engine::Sprites::coin());
  // Starts 64 in from the left, past the coin, and ends at 194, inside the 200-wide panel. Left
  // alignment makes a growing balance extend away from the coin instead of over it.
  GameObject& balance = ui::Element(coins, "CoinNumber",
                                    {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {64, 0}, .size = {130, 44}});
  menu.CoinNumberText = &ui::AddFigure(balance, "0", 32, ui::kAmber);
  menu.CoinNumberText->alignment = engine::TextAnchor::MiddleLeft;
  GameObject& name = ui::Element(bar, "Logo", {.size = {300, 60}});
  ui::AddFigure(name, "SIREN CITY", 40, ui::kWhite);
  // Measured from the right edge, BestTime covers 24 to 194 and this one begins at 210, which
  // leaves a gap of 16. Widening either stat means moving this one too.
  menu.MenuBestScore = &Stat(bar, "BestScore", kTextBestScore,
                             {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-210, 0}, .size = {170, 70}});
  menu.MenuBestRecord = &Stat(bar, "BestTime", kTextBestTime,
                              {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-24, 0}, .size = {170, 70}});
}

void AddCarPanel(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = ui::Element(canvas, "CarPanel",
                                  {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {560, 170}});
  ui::AddPanel(panel, ui::kPanel);
  GameObject& garage = ui::Element(panel, "GarageCaption",
                                   {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -6}, .size = {300, 26}});
  ui::AddLocalized(garage, kTextGarage, 18, ui::kMuted);
  GameObject& name =
      ui::Element(panel, "CarName", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -30}, .size = {400, 50}});
  // Blank until the menu writes the name of the car in the middle. It is a plain figure because
  // car names come from the tuning file and have no text code to translate.
  menu.PlayersNamesText = &ui::AddFigure(name, "", 40, ui::kWhite);
  menu.PlayersSpeedText =
      &Stat(panel, "Speed", kTextSpeed, {.anchor = {0, 0}, .pivot = {0, 0}, .position = {30, 18}, .size = {130, 70}});
  menu.PlayersPowerText =
      &Stat(panel, "Power", kTextPower, {.anchor = {0, 0}, .pivot = {0, 0}, .position = {170, 18}, .size = {130, 70}});

  GameObject& buy =
      ui::Element(panel, "BuyButton", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-24, 22}, .size = {200, 64}});
  // Caption -1 leaves the button without a text of its own, since it holds three children instead:
  // the word on top, and the price and coin below. The price is separate so the menu can rewrite
  // it without touching the translated word.
  ui::AddButton(buy, ui::kGreen, -1, 0, Call<&MainMenu::BuyPlayer>(menu));
  GameObject& buyCaption =
      ui::Element(buy, "BuyCaption", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -3}, .size = {190, 30}});
  ui::AddLocalized(buyCaption, kTextBuy, 22, ui::kWhite);
  GameObject& price =
      ui::Element(buy, "Price", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {14, 4}, .size = {120, 30}});
  menu.PlayersPrice = &ui::AddFigure(price, "0", 24, ui::kAmber);
  GameObject& coin =
      ui::Element(buy, "PriceCoin", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {-50, 6}, .size = {26, 26}});
  ui::AddImage(coin, ui::kWhite, engine::Sprites::coin());
  menu.PlayersBuyBTN = &buy;

  // Has the same anchor, position and size as BuyButton, so one can replace the other without the
  // panel changing shape. Both are left active here; the menu picks between them through
  // PlayersBuyBTN and PlayerSelected. Move or resize them together.
  GameObject& select =
      ui::Element(panel, "SelectButton", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-24, 22}, .size = {200, 64}});
  ui::AddButton(select, ui::kSirenBlue, kTextSelect, 28, Call<&MainMenu::SelectPlayer>(menu));
  menu.PlayerSelected = &select;
}

// Over the car panel, for a moment after a purchase is refused: how many coins are missing.
void AddCoinsMissing(GameObject& canvas, MainMenu& menu) {
  // The car panel ends 190 above the bottom edge (20 + 170), so at 200 the message clears it by
  // 10.
  GameObject& message = ui::Element(canvas, "CoinsMissing",
                                    {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 200}, .size = {520, 44}});
  // Multiplying by (1, 1, 1, 0.9) scales alpha alone and keeps the red as it is.
  ui::AddPanel(message, ui::kSirenRed * Vec4(1, 1, 1, 0.9f));
  ui::AddLocalized(message, kTextCoinsMissing, 24, ui::kWhite);
  // AddLocalized puts the TextReader on this object, so it has to run before the lookup. The menu
  // keeps the reader rather than the plain text, as the message holds a number that changes.
  menu.CoinsMissing = message.getComponent<TextReader>();
  message.setActive(false);
}

void AddSideButtons(GameObject& canvas, MainMenu& menu) {
  struct Side {
    const char* name;
    int caption;
    std::function<void()> onClick;
  };
  std::vector<Side> left = {{"SettingsButton", kTextSettings, Call<&MainMenu::SettingOpen>(menu)},
                            {"RateButton", kTextRateUs, Call<&MainMenu::RateUs>(menu)},
                            {"VideoButton", kTextWatchVideo, Call<&MainMenu::WatchVideo>(menu)}};
  // A build with no page to rate the game on for this platform shows no rate button.
  if (menu.RateURLOn(engine::Application::platform()).empty()) {
    // Removed before the layout loop, so the column closes up: with the rate button, video sits at
    // -266; without it, at -198. The entry is found by its caption code, so the order of the list
    // may change freely.
    std::erase_if(left, [](const Side& s) { return s.caption == kTextRateUs; });
  }
  const Side right[] = {{"LeaderboardButton", kTextLeaderboard, Call<&MainMenu::Leaderboard>(menu)},
                        {"AchievementButton", kTextAchievements, Call<&MainMenu::Achievement>(menu)}};
  // The buttons hang from the top edge, 68 apart and 56 high, which leaves 12 between them. Both
  // columns start at -130, so their rows line up across the screen.
  float y = -130.0f;
  for (const Side& s : left) {
    GameObject& b =
        ui::Element(canvas, s.name, {.anchor = {0, 1}, .pivot = {0, 1}, .position = {24, y}, .size = {290, 56}});
    ui::AddButton(b, ui::kPanelLight, s.caption, 22, s.onClick);
    y -= 68.0f;
  }
  y = -130.0f;
  for (const Side& s : right) {
    GameObject& b =
        ui::Element(canvas, s.name, {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-24, y}, .size = {250, 56}});
    ui::AddButton(b, ui::kPanelLight, s.caption, 22, s.onClick);
    y -= 68.0f;
  }
  GameObject& play =
      ui::Element(canvas, "PlayButton", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-40, 40}, .size = {260, 110}});
  // Focus for the keyboard and gamepad starts on Play.
  ui::AddButton(play, ui::kAmber, kTextPlay, 48, Call<&MainMenu::GoTOModeSelect>(menu)).focusFirst = true;
}

engine::Animator& AddAnimator(GameObject& panel) { return panel.addComponent<engine::Animator>(); }

using ui::Fade;

// The dimmed backdrop that fades in behind the mode selection and the settings.
void AddBackdrop(GameObject& canvas, MainMenu& menu) {
  // Added to the canvas after the car panel and side buttons but before the panels it belongs to,
  // so it dims the former and lies under the latter. It starts inactive, and the menu turns it on.
  GameObject& backdrop = ui::Fill(canvas, "MenuTransform");
  ui::AddImage(backdrop, {0.0f, 0.0f, 0.03f, 0.72f});
  auto& animator = AddAnimator(backdrop);
  // The clips end inside the 0.4 s and 0.5 s the menu waits before it shows or hides the panels.
  animator.addState("Open", Fade(0.35f, 0.0f, 1.0f));
  animator.addState("Close", Fade(0.45f, 1.0f, 0.0f));
  backdrop.setActive(false);
  menu.MenuTransform = &backdrop;
}

// The type chooses the card's name, colour and texts and is also what GoToGame receives, so the
// look and the mode started cannot drift apart. 0 is search and destroy; any other value is drawn
// as survival.
void AddModeCard(GameObject& parent, MainMenu& menu, int type, float x) {
  const bool hunt = type == 0;
  GameObject& card = ui::Element(parent, hunt ? "SearchAndDestroyButton" : "SurvivalButton",
                                 {.position = {x, -10}, .size = {380, 250}});
  ui::AddButton(card, hunt ? ui::kSirenRed : ui::kSirenBlue, -1, 0, Call<&MainMenu::GoToGame>(menu, type));
  GameObject& title =
      ui::Element(card, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -30}, .size = {360, 50}});
  ui::AddLocalized(title, hunt ? kTextSearchAndDestroy : kTextSurvival, 36, ui::kWhite);
  GameObject& about = ui::Element(card, "About", {.position = {0, -30}, .size = {360, 60}});
  ui::AddLocalized(about, hunt ? kTextSearchAndDestroyAbout : kTextSurvivalAbout, 15, ui::kWhite);
}

void AddModeSelect(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = ui::Element(canvas, "ModeSelectMenu", {.size = {900, 440}});
  ui::AddPanel(panel, ui::kPanel);
  // The menu plays these clips by name, so renaming a state here means renaming it in MainMenu as
  // well.
  auto& animator = AddAnimator(panel);
  animator.addState("Back", Fade(0.45f, 1.0f, 0.0f, 0.6f));
  animator.addState("Out", Fade(0.5f, 1.0f, 0.0f, 1.3f));
  GameObject& title =
      ui::Element(panel, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -20}, .size = {600, 50}});
  ui::AddLocalized(title, kTextChooseMode, 36, ui::kAmber);
  // The centres are 410 apart and a card is 380 wide, so 30 units stay free between the two.
  AddModeCard(panel, menu, 0, -205.0f);
  AddModeCard(panel, menu, 1, 205.0f);
  GameObject& back = ui::Element(panel, "BackButton",
                                 {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {200, 52}});
  ui::AddButton(back, ui::kPanelLight, kTextBack, 24, Call<&MainMenu::ModeSelectBack>(menu));
  panel.setActive(false);
  menu.ModeSelectMenu = &panel;
}

// Each language's name is written in its own script whatever language is chosen, so no language
// switches it and it takes the font stack that has every script (the english font has no Hangul,
// Han or Devanagari and would show empty boxes).
void LanguageName(GameObject& caption, int language) {
  std::string name;
  if (Language::Instant) {
    const auto& table = Language::Instant->Texts;
    const int code = kTextFirstLanguageName + language;
    if (code >= 0 && static_cast<size_t>(code) < table.size()) name = table[static_cast<size_t>(code)].english;
  }
  // A figure carries no TextReader, so a change of language leaves both the text and the font set
  // here alone.
  ui::AddFigure(caption, name, 19, ui::kWhite).setFont(engine::Font::otherLanguages());
}

// The sound switch's icon and caption for one state; the menu shows the one that is true.
GameObject& SoundLook(GameObject& button, const std::string& name, std::shared_ptr<const engine::Bitmap> icon,
                      int caption) {
  // Each look fills the whole button, so the on and off versions lie on top of each other. Both
  // are returned active, and the menu has to hide one. Icon and text use the dark panel colour to
  // stand out on the white button.
  GameObject& look = ui::Fill(button, name);
  GameObject& picture = ui::Element(look, name + "Icon", {.anchor = {0, 0.5f}, .position = {40, 0}, .size = {40, 40}});
  ui::AddImage(picture, ui::kPanel, std::move(icon));
  GameObject& text = ui::Element(look, name + "Caption", {.position = {24, 0}, .size = {220, 40}});
  ui::AddLocalized(text, caption, 24, ui::kPanel);
  return look;
}

// Works like SoundLook without an icon: high and low share the button's area, and the menu shows
// the one in use.
GameObject& GraphicsLook(GameObject& button, const std::string& name, int caption) {
  GameObject& look = ui::Fill(button, name);
  GameObject& text = ui::Element(look, name + "Caption", {.size = {280, 40}});
  ui::AddLocalized(text, caption, 24, ui::kPanel);
  return look;
}

void AddSettings(GameObject& canvas, MainMenu& menu, ReplaysPanel& replays) {
  GameObject& panel = ui::Element(canvas, "SettingMenu", {.size = {860, 520}});
  ui::AddPanel(panel, ui::kPanel);
  GameObject& title =
      ui::Element(panel, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -18}, .size = {500, 50}});
  ui::AddLocalized(title, kTextSettings, 36, ui::kAmber);

  GameObject& sound = ui::Element(
      panel, "VoiceBTN", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {-170, -84}, .size = {300, 64}});
  // The menu paints this button white when sound is on and half-transparent when off.
  ui::AddButton(sound, ui::kWhite, -1, 0, Call<&MainMenu::VoiceBtn>(menu));
  // AddButton gives the object its Image, so this lookup must follow it. The menu repaints this
  // image to show the sound state.
  menu.VoiceBTN = sound.getComponent<engine::Image>();
  menu.VoiceOnLook = &SoundLook(sound, "SoundOn", engine::Sprites::soundIcon(), kTextSoundOn);
  menu.VoiceOffLook = &SoundLook(sound, "SoundOff", engine::Sprites::soundOffIcon(), kTextSoundOff);

  // The drawing quality beside it, its caption naming the one in use.
  GameObject& graphics = ui::Element(
      panel, "GraphicsBTN", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {170, -84}, .size = {300, 64}});
  ui::AddButton(graphics, ui::kWhite, -1, 0, Call<&MainMenu::GraphicsBtn>(menu));
  menu.GraphicsHighLook = &GraphicsLook(graphics, "GraphicsHigh", kTextGraphicsHigh);
  menu.GraphicsLowLook = &GraphicsLook(graphics, "GraphicsLow", kTextGraphicsLow);

  // Sits 16 below the two switches, which start at -84 and are 64 high.
  GameObject& languages = ui::Element(
      panel, "LanguageCaption", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -164}, .size = {400, 34}});
  ui::AddLocalized(languages, kTextLanguage, 22, ui::kMuted);
  for (int i = 0; i < kLanguages; ++i) {
    // Fills four columns row by row: i = 6 is column 2, row 1, so x = 100 and y = -290. Twelve
    // names make three rows, ending at -414, while Back begins at -448 in this 520-high panel. A
    // thirteenth language would open a fourth row across Back, so the grid would need new spacing.
    const int column = i % 4, row = i / 4;
    const float x = -300.0f + static_cast<float>(column) * 200.0f;
    const float y = -220.0f - static_cast<float>(row) * 70.0f;
    GameObject& b = ui::Element(panel, "LanguageButton" + std::to_string(i),
                                {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {x, y}, .size = {180, 54}});
    ui::AddButton(b, ui::kPanelLight, -1, 0, Call<&MainMenu::LanguageBtn>(menu, i));
    LanguageName(ui::Element(b, "LanguageName" + std::to_string(i), {.size = {176, 50}}), i);
    // Built switched off and pushed in loop order, so LanguageBtns[i] is the frame of language i.
    // The menu marks the chosen language by enabling its frame.
    auto& outline = b.addComponent<engine::Outline>();
    outline.effectColor = ui::kAmber;
    outline.effectDistance = {4.0f, -4.0f};
    outline.setEnabled(false);
    menu.LanguageBtns.push_back(&outline);
  }
  GameObject& close = ui::Element(panel, "CloseButton",
                                  {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {200, 52}});
  ui::AddButton(close, ui::kPanelLight, kTextBack, 24, Call<&MainMenu::SettingClose>(menu));
  // The kept replays beside Back, off the ways the keys take through the languages.
  GameObject& kept =
      ui::Element(panel, "ReplaysButton", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 20}, .size = {220, 52}});
  // The one button here bound to the replays script instead of the menu, which is why AddSettings
  // needs that component to exist already.
  ui::AddButton(kept, ui::kPanelLight, kTextReplays, 22, Call<&ReplaysPanel::Open>(replays));
  panel.setActive(false);
  menu.SettingMenu = &panel;
}

// One kept game: what it is, then its buttons; a file that cannot be played says why in place of
// its mode.
void AddReplayRow(GameObject& panel, ReplaysPanel& replays, int i) {
  // Rows are 66 apart and 58 high, leaving 8 between them; row 2 starts at -218.
  GameObject& row = ui::Element(panel, "ReplayRow" + std::to_string(i),
                                {.anchor = {0.5f, 1},
                                 .pivot = {0.5f, 1},
                                 .position = {0, -86.0f - static_cast<float>(i) * 66.0f},
                                 .size = {800, 58}});
  ui::AddPanel(row, ui::kPanelLight * engine::Vec4(1, 1, 1, 0.5f));
  // A reference into the panel's own array, so the assignments below fill the row in place. i has
  // to stay below kRows.
  ReplaysPanel::Row& out = replays.Rows[i];
  out.root = &row;
  GameObject& mode = ui::Element(row, "ReplayMode",
                                 {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {12, 13}, .size = {500, 28}});
  // The mode text is a placeholder. The panel keeps the TextReader so it can switch the code to
  // the mode of the game in this row, and the text still follows the chosen language.
  out.mode = ui::AddLocalized(mode, kTextSearchAndDestroy, 18, ui::kAmber).gameObject().getComponent<TextReader>();
  out.mode->myText->alignment = engine::TextAnchor::MiddleLeft;
  GameObject& status = ui::Element(row, "ReplayStatus",
                                   {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {12, 13}, .size = {500, 28}});
  ui::AddLocalized(status, kTextUnreadable, 18, ui::kMuted).alignment = engine::TextAnchor::MiddleLeft;
  out.status = status.getComponent<TextReader>();
  GameObject& about =
      ui::Element(row, "About", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {12, -13}, .size = {500, 26}});
  out.about = &ui::AddFigure(about, "", 18, ui::kWhite);
  out.about->alignment = engine::TextAnchor::MiddleLeft;
  GameObject& watch = ui::Element(row, "WatchButton",
                                  {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-148, 0}, .size = {130, 46}});
  // The buttons carry the row's number on screen, fixed when the row is built. Paging changes the
  // game a row shows, not this number, so the panel has to work out the game from the row and the
  // current page.
  ui::AddButton(watch, ui::kSirenBlue, kTextWatch, 20, Call<&ReplaysPanel::Watch>(replays, i));
  out.watch = &watch;
  // Covers 8 to 138 from the right edge; Watch begins at 148, so 10 units separate playing a
  // replay from deleting it.
  GameObject& remove = ui::Element(row, "DeleteButton",
                                   {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-8, 0}, .size = {130, 46}});
  ui::AddButton(remove, ui::kPanelLight, kTextDelete, 20, Call<&ReplaysPanel::Delete>(replays, i));
  // Stays hidden until the panel has a game to put in it, so a short list shows no blank rows.
  row.setActive(false);
}

void AddReplaysPanel(GameObject& canvas, ReplaysPanel& replays, const MainMenu& menu) {
  // The dimmed screen under the panel takes the touches meant for the menu behind it.
  GameObject& cover = ui::Fill(canvas, "ReplaysMenu");
  ui::AddImage(cover, {0.0f, 0.0f, 0.0f, 0.6f});
  GameObject& panel = ui::Element(cover, "ReplaysPanel", {.size = {860, 520}});
  ui::AddPanel(panel, ui::kPanel);
  GameObject& title =
      ui::Element(panel, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -18}, .size = {500, 50}});
  ui::AddLocalized(title, kTextReplays, 36, ui::kAmber);
  GameObject& empty = ui::Element(panel, "NoReplays", {.size = {700, 40}});
  ui::AddLocalized(empty, kTextNoReplays, 24, ui::kMuted);
  replays.Empty = &empty;
  for (int i = 0; i < ReplaysPanel::kRows; ++i) AddReplayRow(panel, replays, i);
  // Builds one arrow: step is what a press hands to Page, -1 for earlier and 1 for later. The
  // arrow is plain text, since it needs no translation. Both start hidden, and the returned
  // pointer lets the panel show them when there is a page to turn to.
  auto pageButton = [&](const std::string& name, const char* arrow, float x, int step) {
    GameObject& b =
        ui::Element(panel, name, {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {x, 20}, .size = {90, 52}});
    ui::AddButton(b, ui::kPanelLight, -1, 0, Call<&ReplaysPanel::Page>(replays, step));
    ui::AddFigure(ui::Fill(b, name + "Arrow"), arrow, 30, ui::kWhite);
    b.setActive(false);
    return &b;
  };
  replays.Earlier = pageButton("EarlierButton", "<", -250, -1);
  replays.Later = pageButton("LaterButton", ">", 250, 1);
  GameObject& close = ui::Element(panel, "CloseButton",
                                  {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 20}, .size = {200, 52}});
  ui::AddButton(close, ui::kPanelLight, kTextBack, 24, Call<&ReplaysPanel::Close>(replays));
  // Points at the cover, not the inner panel, so hiding it also removes the dimming and gives
  // touches back to the menu.
  replays.Panel = &cover;
  // Taken as the list stands now, so AddCarSettings must have filled PlayersNames first; otherwise
  // the rows would have no car names to show.
  replays.CarNames = menu.PlayersNames;
  replays.SearchAndDestroyText = kTextSearchAndDestroy;
  replays.SurvivalText = kTextSurvival;
  // These three codes are the reasons a row can give for a game that cannot be played; the panel
  // puts one of them into the row's status reader.
  replays.UnreadableText = kTextUnreadable;
  replays.OtherVersionText = kTextOtherVersion;
  replays.OtherContentText = kTextOtherContent;
  cover.setActive(false);
}

}  // namespace

// The order matters in several places. The menu component comes before the Add functions, because
// they store pointers in it. Among the canvas children, later ones are drawn over earlier ones, so
// the bars and buttons come first, then the backdrop, then the panels that open above it.
void BuildMenuScene(engine::World& world, const SceneSettings& settings) {
  AddShowroom(world);
  GameObject& canvas = ui::Canvas(world, "MenuCanvas");
  MainMenu& menu = canvas.addComponent<MainMenu>();
  // Set before AddSideButtons, which decides from these addresses whether to show the rate button.
  menu.RateURLAndroid = settings.rateUrlAndroid;
  menu.RateURLIOS = settings.rateUrlIos;
  menu.ProjectPageURL = settings.projectPageUrl;
  AddCarousel(world, menu);
  AddCarSettings(world, menu);
  AddTopBar(canvas, menu);
  AddCarouselFocus(canvas, menu);
  AddCarPanel(canvas, menu);
  AddCoinsMissing(canvas, menu);
  // Added ahead of AddSettings, whose replays button is bound to it, though its panel is built at
  // the end.
  ReplaysPanel& replays = canvas.addComponent<ReplaysPanel>();
  menu.Replays = &replays;
  AddSideButtons(canvas, menu);
  AddBackdrop(canvas, menu);
  AddModeSelect(canvas, menu);
  AddSettings(canvas, menu, replays);
  AddLeaderboard(canvas, menu);
  AddAchievements(canvas, menu);
  // Last, so the replays lie above the settings panel they are opened from, and because the car
  // names must be loaded by now.
  AddReplaysPanel(canvas, replays, menu);
}

}  // namespace content
