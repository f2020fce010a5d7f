/*
 * Gives main menu tests a small scene to drive frame by frame. A test constructs it, may change
 * the stored keys through prefs(), and then calls open(), which creates the objects and fills the
 * public pointers; until then they are null. After that, frame() feeds in input and runs the
 * scripts, and tests read the results through the pointers or through tint, scale and
 * enabledOutline. Input and the analytics directory are shared statics, so both are set up at the
 * start and reset at the end.
 */
#pragma once
// The menu scene built by hand: a garage of five cars ten units apart with its coin message and the
// carousel's focus on a canvas (the keys and the pad browse through it), the two panels with their
// animators, the sound button with its two looks, twelve language outlines, the analytics manager
// and the text table.
#include <array>
#include <memory>
#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/GUI/MainMenu.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "Script/Player/Car.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempDir.h"

namespace test {

class MenuScene {
 public:
  static constexpr int kCoinsMissingText = 54;  // "coins_missing" in assets/texts.json
  static constexpr int kCars = 5;
  static constexpr int kSpace = 10;
  // Index i is the car's number here as in the other arrays. The first car costs nothing, and the
  // prices differ so that a text showing the wrong car's price is noticed.
  static constexpr std::array<int, kCars> kPrices{0, 100, 200, 300, 400};

  explicit MenuScene(std::unique_ptr<engine::PreferenceStore> store = nullptr) {
    engine::Input::reset();
    engine::Analytics::setDataDirectory(dir.path());
    // The store has to be replaced before the language key is written below, or the key would go
    // to the old one. Passing a store lets a test begin with keys it has prepared.
    if (store) world.engine().setPrefs(std::move(store));
    // Empty scenes under the numbers of the two game modes give the menu something to load.
    world.engine().registerScene(2, [](engine::World& w) { w.create("Search and Destroy"); });
    world.engine().registerScene(3, [](engine::World& w) { w.create("Survival"); });
    prefs().setInt("LanguageSet", 1);  // no location lookup from these tests
  }
  ~MenuScene() {
    engine::Input::reset();
    engine::Analytics::setDataDirectory({});
  }

  engine::PreferenceStore& prefs() { return world.engine().prefs(); }

  /// Builds the scene on the stored keys as they are now; its creation calls run at the end.
  void open() {
    engine::World& w = world.world();
    // The scope lasts to the end of the function, so the creation calls run when every reference
    // below has been filled in.
    engine::World::BuildScope scope(w);
    w.create("Analytics").addComponent<AnalyticsManager>();
    engine::GameObject& languageObject = w.create("Language");
    languageObject.setTag("Language");
    languageObject.addComponent<Language>();
    // Comes before the two build functions, which both write through `menu`.
    menu = &w.create("Menu").addComponent<MainMenu>();
    buildGarage(w);
    buildPanels(w);
    label = &this->text(w, "Play label");
    label->gameObject().setTag("Texts");
    TextReader& reader = label->gameObject().addComponent<TextReader>();
    reader.myText = label;
  }

  /// One frame of 1/60 s; `input` injects this frame's devices after the previous frame's are cleared.
  template <class F>
  void frame(F input) {
    engine::Input::beginFrame(ScriptWorld::kFrame);
    // The place between the two calls matters: input given before beginFrame would be cleared, and
    // input given after the run would reach no script before the next clearing.
    input();
    world.run(1);
  }
  void frame() {
    frame([] {});
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  /// Frames until `seconds` of game time have passed.
  void seconds(double seconds) {
    // The small allowance absorbs rounding in the summed frame times, so half a second takes 30
    // frames and not 31. Game time must be running, or the loop never ends.
    double end = engine::Time::now() + seconds - 1e-9;
    while (engine::Time::now() < end) frame();
  }
  /// Brings car `n` to the centre without any input.
  void view(int n) {
    // The row moves and not the camera: car 3 stands at 30 in the row, so a position of -30 brings
    // it to the centre. The frame that follows lets the menu act on it.
    menu->PlayerControllerPos = -static_cast<float>(n * kSpace);
    frame();
  }

  // Reads the first of the model's two parts; a change to the second would not be seen here.
  engine::Vec4 tint(int car) {
    return models[static_cast<size_t>(car)]
        ->child(0)
        .gameObject()
        .getComponent<engine::MeshRenderer>()
        ->material()
        .color();
  }
  float scale(int car) { return models[static_cast<size_t>(car)]->localScale().x; }
  int enabledOutline() {
    int found = -1;
    for (int i = 0; i < 12; ++i) {
      if (outlines[static_cast<size_t>(i)]->enabled()) found = found == -1 ? i : -2;
    }
    return found;  // -1 none, -2 several
  }

  // Declared before the world so that the directory is still there while the world is destroyed.
  TempDir dir;
  ScriptWorld world;
  MainMenu* menu = nullptr;
  // These and the pointers below refer to objects that the world owns; they are filled by open()
  // and are not to be deleted.
  std::array<engine::Transform*, kCars> models{};
  engine::GameObject* selectButton = nullptr;
  engine::GameObject* buyButton = nullptr;
  engine::Text *name = nullptr, *price = nullptr, *speed = nullptr, *power = nullptr;
  engine::Text *coins = nullptr, *bestScore = nullptr, *bestTime = nullptr, *label = nullptr;
  engine::Text* coinsMissing = nullptr;
  engine::GameObject *backdrop = nullptr, *modeSelect = nullptr, *settings = nullptr;
  engine::Animator *backdropAnimator = nullptr, *modeSelectAnimator = nullptr;
  engine::Image* voice = nullptr;
  engine::GameObject *soundOnLook = nullptr, *soundOffLook = nullptr;
  std::array<engine::Outline*, 12> outlines{};

 private:
  // The clip takes the alpha from `from` to `to` in `length` seconds: Fade(0.4, 0, 1) fades a
  // panel in over 0.4 seconds.
  static engine::AnimationClip Fade(float length, float from, float to) {
    engine::AnimationClip clip;
    clip.length = length;
    clip.alpha = engine::Tween<float>{from, to};
    return clip;
  }

  engine::Text& text(engine::World& w, const char* objectName) {
    return w.create(objectName).addComponent<engine::Text>();
  }

  void buildGarage(engine::World& w) {
    MainMenu& m = *menu;
    // The count and spacing must agree with the models placed below, since the menu gets them as
    // plain numbers.
    m.CharacterLimit = kCars;
    m.CharacterSpace = kSpace;
    engine::GameObject& root = w.create("Players");
    m.PlayersMenuRect = &root.transform();
    for (int i = 0; i < kCars; ++i) {
      engine::GameObject& model = w.create("model " + std::to_string(i));
      model.transform().setParent(&root.transform());
      model.transform().setLocalPosition({static_cast<float>(i * kSpace), 0.0f, 0.0f});
      for (int part = 0; part < 2; ++part) {
        engine::GameObject& child = w.create("part");
        child.transform().setParent(&model.transform());
        // Every part gets a material of its own, so tinting one car cannot colour another through
        // a shared one.
        child.addComponent<engine::MeshRenderer>().setSharedMaterial(engine::Material::create());
      }
      models[static_cast<size_t>(i)] = &model.transform();
      // The lists of models, names, prices and settings are filled in the same pass, so one index
      // means the same car in each.
      m.Players.emplace_back(&model.transform());
      m.PlayersNames.push_back("Car " + std::to_string(i));
      m.PlayersPrices.push_back(kPrices[static_cast<size_t>(i)]);
      engine::GameObject& tuning = w.create("car template");
      // Switched off before the Car is added: the object is there to hold tuning values, not to
      // drive.
      tuning.setActive(false);
      Car& car = tuning.addComponent<Car>();
      // Speed and health rise with the index, so each car has its own figures: car 0 has 200 and
      // 100, car 4 has 240 and 200.
      car.m_Topspeed = 200.0f + 10.0f * static_cast<float>(i);
      car.Health = 100.0f + 25.0f * static_cast<float>(i);
      m.PlayersCarSetting.emplace_back(&car);
    }
    m.PlayersNamesText = name = &text(w, "name");
    m.PlayersPrice = price = &text(w, "price");
    m.PlayersSpeedText = speed = &text(w, "speed");
    m.PlayersPowerText = power = &text(w, "power");
    m.CoinNumberText = coins = &text(w, "coins");
    m.MenuBestScore = bestScore = &text(w, "best score");
    m.MenuBestRecord = bestTime = &text(w, "best time");
    m.PlayerSelected = selectButton = &w.create("select");
    m.PlayersBuyBTN = buyButton = &w.create("buy");
    coinsMissing = &text(w, "coins missing");
    TextReader& reader = coinsMissing->gameObject().addComponent<TextReader>();
    reader.textCode = kCoinsMissingText;
    reader.myText = coinsMissing;
    // The message starts hidden, so a test that finds it active knows the menu has shown it.
    coinsMissing->gameObject().setActive(false);
    m.CoinsMissing = &reader;
    engine::GameObject& canvas = w.create("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& showroom = w.create("Carousel", &canvas.transform());
    showroom.addComponent<engine::RectTransform>().sizeDelta = {600.0f, 330.0f};
    // `m` refers to the menu component and not to a local object, so the callback stays valid
    // after this function returns. A step from the focused button goes to BrowseCars with its
    // direction.
    showroom.addComponent<engine::Button>().onStep([&m](int step) { m.BrowseCars(step); });
  }

  void buildPanels(engine::World& w) {
    MainMenu& m = *menu;
    m.MenuTransform = backdrop = &w.create("backdrop");
    backdropAnimator = &backdrop->addComponent<engine::Animator>();
    // The state names are text keys that have to match those the menu plays, and the differing
    // lengths let a test tell one fade from another by its time.
    backdropAnimator->addState("Open", Fade(0.4f, 0.0f, 1.0f));
    backdropAnimator->addState("Close", Fade(0.5f, 1.0f, 0.0f));
    m.ModeSelectMenu = modeSelect = &w.create("mode select");
    modeSelectAnimator = &modeSelect->addComponent<engine::Animator>();
    modeSelectAnimator->addState("Back", Fade(0.5f, 1.0f, 0.0f));
    modeSelectAnimator->addState("Out", Fade(0.6f, 1.0f, 0.0f));
    m.SettingMenu = settings = &w.create("settings");
    // Done once the animators have their states; the panels start closed, and opening them is left
    // to the menu.
    for (engine::GameObject* panel : {backdrop, modeSelect, settings}) panel->setActive(false);
    m.VoiceBTN = voice = &w.create("sound").addComponent<engine::Image>();
    m.VoiceOnLook = soundOnLook = &w.create("sound on icon and caption");
    m.VoiceOffLook = soundOffLook = &w.create("sound off icon and caption");
    for (size_t i = 0; i < outlines.size(); ++i) {
      outlines[i] = &w.create("language button").addComponent<engine::Outline>();
      // Both lists keep the same order, so the number enabledOutline returns is the index of the
      // menu's language button.
      m.LanguageBtns.emplace_back(outlines[i]);
    }
    // Three different addresses show which link was opened, and the reserved .example ending
    // belongs to no real site.
    m.RateURLAndroid = "https://store.example/android";
    m.RateURLIOS = "https://store.example/ios";
    m.ProjectPageURL = "https://siren-city.example/";
  }
};

}  // namespace test
