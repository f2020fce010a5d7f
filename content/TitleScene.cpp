// Scene 0: the title card shown for the start-up's three seconds, and the managers that every later
// scene reaches through their shared instances.
#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Records/Achievements.h"
#include "Script/Startup/Startup.h"
#include "Script/Tags.h"
#include "content/SceneParts.h"
#include "content/TextCodes.h"
#include "content/Tuning.h"
#include "content/Ui.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

// Two light bars, red and blue, either side of the name: the game's mark.
void AddSirenBars(engine::GameObject& parent) {
  for (auto [name, x, colour] :
       {std::tuple{"RedLamp", -330.0f, ui::kSirenRed}, std::tuple{"BlueLamp", 330.0f, ui::kSirenBlue}}) {
    engine::GameObject& glow =
        ui::Element(parent, std::string(name) + "Glow", {.position = {x, 60}, .size = {150, 150}});
    ui::AddImage(glow, colour * engine::Vec4(1, 1, 1, 0.25f), engine::Sprites::circle());
    engine::GameObject& lamp = ui::Element(parent, name, {.position = {x, 60}, .size = {70, 70}});
    ui::AddImage(lamp, colour, engine::Sprites::circle());
  }
}

void AddTitleCard(engine::World& world) {
  engine::GameObject& canvas = ui::Canvas(world, "TitleCanvas");
  ui::AddImage(ui::Fill(canvas, "Backdrop"), {0.03f, 0.04f, 0.09f, 1.0f});
  engine::GameObject& stripe = ui::Element(canvas, "Stripe", {.position = {0, 60}, .size = {1400, 190}});
  ui::AddImage(stripe, ui::kPanelLight);
  AddSirenBars(canvas);
  // The game's name is its mark and reads the same in every language.
  engine::GameObject& title = ui::Element(canvas, "Title", {.position = {0, 70}, .size = {600, 120}});
  ui::AddFigure(title, "SIREN CITY", 96, ui::kWhite);
  engine::GameObject& underline = ui::Element(canvas, "Underline", {.position = {0, 0}, .size = {420, 8}});
  ui::AddImage(underline, ui::kAmber);
  engine::GameObject& loading = ui::Element(canvas, "Loading", {.position = {0, -200}, .size = {400, 44}});
  ui::AddLocalized(loading, kTextLoading, 28, ui::kMuted);
}

}  // namespace

// The language object comes first, so it holds the text table before any label asks for it. Each
// manager keeps itself across loads when it starts; they are kept from the outset here as well, so
// an engine that loads a later scene at once keeps them too.
void AddManagers(engine::World& world, const SceneSettings& settings) {
  engine::GameObject& language = world.create("Language");
  language.setTag(kTagLanguage);
  language.addComponent<Language>().locationUrl = settings.locationUrl;
  engine::GameObject& ads = world.create("AdManager");
  ads.addComponent<AdManager>();
  engine::GameObject& analytics = world.create("AnalyticsManager");
  analytics.addComponent<AnalyticsManager>();
  engine::GameObject& achievements = world.create("Achievements");
  achievements.addComponent<Achievements>().CarCount = static_cast<int>(GameTuning().garage.size());
  for (engine::GameObject* kept : {&language, &ads, &analytics, &achievements}) world.keepAcrossLoads(*kept);
}

void BuildTitleScene(engine::World& world, const SceneSettings& settings) {
  AddManagers(world, settings);
  world.create("Startup").addComponent<Startup>();
  engine::GameObject& camera = world.create("TitleCamera");
  camera.setTag(kTagMainCamera);
  camera.addComponent<engine::Camera>().setBackgroundColor({0.03f, 0.04f, 0.09f, 1.0f});
  AddTitleCard(world);
}

}  // namespace content
