// The play screen: what a player reads at a glance while driving (score, coins, health, medals,
// the arrow to the enemy), the two sticks under the thumbs, and the pause and game-over panels.
//
// Where its pieces sit, in units of the 1280 x 720 canvas (which scales with the window and always
// fits into it whole):
//   top left      the coin and health panel, the medal row under it
//   top centre    the score or time; the mode's banner under it for its first seconds
//   top right     the pause button; under it, from level 3, the helicopter's view in its frame
//   bottom left   the move stick
//   bottom right  the fire stick; the fire hint above it while it shows
// The middle of the screen belongs to the street. The enemy arrow keeps clear of every piece
// above, and a toast or panel added later takes a free place or covers the whole screen.
#include <string>
#include <vector>

#include "Script/Camera/CameraInset.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/Fx/TimedObjectDestructor.h"
#include "Script/GUI/AchievementToast.h"
#include "Script/GUI/DeviceHint.h"
#include "Script/GUI/Indicator.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/AchievementList.h"
#include "Script/Tags.h"
#include "content/AchievementIcons.h"
#include "content/SceneParts.h"
#include "content/TextCodes.h"
#include "content/Ui.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Image;
using engine::Vec2;
using engine::Vec4;

constexpr float kStarTile = 128.0f;       // the strip's width grows by one tile per destroyed enemy
constexpr float kStarStripScale = 0.32f;  // shown at a third of that size
constexpr float kStartTextSeconds = 2.5f;
constexpr float kBannerSeconds = 5.0f;

template <auto F>
std::function<void()> Call(MenuManager& menu) {
  return [ref = engine::Ref<MenuManager>(menu)] {
    if (ref) (ref.get()->*F)();
  };
}

Image& Medal(GameObject& parent, const std::string& name, engine::Medal kind, float align) {
  GameObject& element =
      ui::Element(parent, name, {.anchor = {align, 0.5f}, .pivot = {align, 0.5f}, .size = {kStarTile, kStarTile}});
  Image& image = ui::AddImage(element, ui::kWhite, engine::Sprites::medal(kind));
  image.setEnabled(false);
  return image;
}

struct MedalRow {
  GameObject* row;
  Image* stars;
  Image* bronze;
  Image* silver;
  Image* gold;
  Image* platinum;
};

// A star strip and the four medals in one place: the strip repeats the 128 x 128 star.
// `align` 0 grows the strip from the row's left edge (the HUD), 0.5 from its centre (game over).
MedalRow Medals(GameObject& parent, const std::string& name, const ui::Place& at, float scale, bool stripOn,
                float align) {
  GameObject& row = ui::Element(parent, name, at);
  row.getComponent<engine::RectTransform>()->scale = Vec2(scale);
  GameObject& strip =
      ui::Element(row, name + "Stars", {.anchor = {align, 0.5f}, .pivot = {align, 0.5f}, .size = {0, kStarTile}});
  Image& stars = ui::AddImage(strip, ui::kAmber, engine::Sprites::star());
  stars.type = Image::Type::Tiled;
  stars.setEnabled(stripOn);
  return {&row,
          &stars,
          &Medal(row, name + "Bronze", engine::Medal::Bronze, align),
          &Medal(row, name + "Silver", engine::Medal::Silver, align),
          &Medal(row, name + "Gold", engine::Medal::Gold, align),
          &Medal(row, name + "Platinum", engine::Medal::Platinum, align)};
}

GameObject& AddScoreBox(GameObject& play, GamePlay& controller, int gameType) {
  GameObject& box =
      ui::Element(play, "ScoreBox", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -12}, .size = {220, 84}});
  ui::AddPanel(box, ui::kPanel);
  GameObject& caption = ui::Element(box, "ScoreCaption",
                                    {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -3}, .size = {200, 28}});
  ui::AddLocalized(caption, gameType == 1 ? kTextTime : kTextScore, 18, ui::kMuted);
  GameObject& score =
      ui::Element(box, "ScoreText", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 6}, .size = {200, 50}});
  controller.ScoreText = &ui::AddFigure(score, gameType == 1 ? "0:00" : "0", 42, ui::kWhite);
  return box;
}

GameObject& AddStatus(GameObject& play, GamePlay& controller) {
  GameObject& panel =
      ui::Element(play, "Status", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {16, -12}, .size = {300, 96}});
  ui::AddPanel(panel, ui::kPanel);
  GameObject& coin = ui::Element(panel, "CoinIcon", {.anchor = {0, 1}, .position = {34, -28}, .size = {36, 36}});
  ui::AddImage(coin, ui::kWhite, engine::Sprites::coin());
  GameObject& coins = ui::Element(panel, "CoinNumber",
                                  {.anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {62, -28}, .size = {200, 36}});
  controller.CoinNumberText = &ui::AddFigure(coins, "0", 28, ui::kAmber);
  controller.CoinNumberText->alignment = engine::TextAnchor::MiddleLeft;
  GameObject& frame =
      ui::Element(panel, "HealthFrame", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {14, 16}, .size = {272, 26}});
  ui::AddImage(frame, {0.0f, 0.0f, 0.0f, 0.6f});
  GameObject& bar =
      ui::Element(frame, "HealthBar", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {3, 0}, .size = {266, 20}});
  Image& health = ui::AddImage(bar, {0.3f, 0.85f, 0.35f, 1.0f});
  health.type = Image::Type::Filled;
  controller.PlayerHealthBar = &health;
  return panel;
}

// A stick whose background has its pivot at the lower-right corner, so its centre maps to zero;
// the knob sits at the centre, where its anchored position (0, 0) is the rest position.
MyJoystick& Stick(GameObject& play, const std::string& name, const ui::Place& at, Vec4 tint, bool fireButton) {
  GameObject& stick = ui::Element(play, name, at);
  stick.setTag(fireButton ? kTagShootStick : kTagMoveStick);
  ui::AddImage(stick, tint * Vec4(1, 1, 1, 0.55f), engine::Sprites::stickRing());
  GameObject& direction = ui::Element(stick, name + "Direction", {.size = at.size * 0.92f});
  Image& arrow = ui::AddImage(direction, tint * Vec4(1, 1, 1, fireButton ? 0.0f : 0.5f), engine::Sprites::arrow());
  arrow.raycastTarget = false;
  GameObject& knob = ui::Element(stick, name + "Knob", {.size = at.size * 0.42f});
  Image& knobImage = ui::AddImage(knob, fireButton ? ui::kSirenRed : ui::kWhite, engine::Sprites::stickKnob());
  knobImage.raycastTarget = false;
  auto& joystick = stick.addComponent<MyJoystick>();
  joystick.joystickImg = &knobImage;
  joystick.JoyRotate = &arrow;
  joystick.AutoShoot = fireButton;
  joystick.SmoothFolow = 8.0f;
  return joystick;
}

void AddSticks(GameObject& play, std::vector<engine::Ref<engine::RectTransform>>& pieces) {
  for (MyJoystick* stick :
       {&Stick(play, "MoveStick", {.anchor = {0, 0}, .pivot = {1, 0}, .position = {290, 30}, .size = {250, 250}},
               ui::kWhite, false),
        &Stick(play, "ShootStick", {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-40, 40}, .size = {200, 200}},
               ui::kSirenRed, true)}) {
    pieces.push_back(stick->gameObject().getComponent<engine::RectTransform>());
  }
}

// The helicopter's view under the pause button: its name on a strip above the picture and thin
// edges round it. The picture itself stays bare, since the screen is drawn over every camera.
GameObject& AddHelicopterView(GameObject& play, CameraInset& view) {
  constexpr float kEdge = 6.0f;
  constexpr Vec2 kPicture{300.0f, 216.0f};
  constexpr float kTitle = 30.0f;
  const Vec2 size{kPicture.x + 2 * kEdge, kPicture.y + kEdge + kTitle};
  GameObject& frame =
      ui::Element(play, "HelicopterView", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-16, -100}, .size = size});
  GameObject& strip = ui::Element(frame, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {size.x, kTitle}});
  ui::AddImage(strip, ui::kPanel);
  GameObject& name = ui::Element(strip, "Name", {.size = {size.x - 16, kTitle - 4}});
  ui::AddLocalized(name, kTextPoliceHelicopter, 17, ui::kMuted);
  const ui::Place edges[] = {
      {.anchor = {0, 0}, .pivot = {0, 0}, .size = {kEdge, size.y - kTitle}},
      {.anchor = {1, 0}, .pivot = {1, 0}, .size = {kEdge, size.y - kTitle}},
      {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {size.x, kEdge}},
  };
  for (const ui::Place& edge : edges) ui::AddImage(ui::Element(frame, "Edge", edge), ui::kPanel);
  GameObject& picture = ui::Element(
      frame, "HelicopterPicture", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, kEdge}, .size = kPicture});
  view.Window = picture.getComponent<engine::RectTransform>();
  view.Frame = &frame;
  frame.setActive(false);  // until the helicopter joins
  return frame;
}

GameObject& Banner(GameObject& play, const std::string& name, int title, int hint, Vec4 colour) {
  GameObject& banner =
      ui::Element(play, name, {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -104}, .size = {460, 70}});
  ui::AddPanel(banner, colour * Vec4(1, 1, 1, 0.85f));
  GameObject& head =
      ui::Element(banner, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -2}, .size = {440, 38}});
  ui::AddLocalized(head, title, 26, ui::kWhite);
  GameObject& line =
      ui::Element(banner, "Hint", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 6}, .size = {440, 26}});
  ui::AddLocalized(line, hint, 17, ui::kWhite);
  // The mode's banner tells the goal at the start, then clears the view of the street.
  banner.addComponent<TimedObjectDestructor>().timeOut = kBannerSeconds;
  banner.setActive(false);
  return banner;
}

void AddMessages(GameObject& play, GamePlay& controller) {
  GameObject& start = ui::Element(play, "StartText", {.position = {0, 90}, .size = {400, 120}});
  ui::AddLocalized(start, kTextStart, 84, ui::kAmber);
  // It clears itself a moment after the controller shows it.
  start.addComponent<TimedObjectDestructor>().timeOut = kStartTextSeconds;
  start.setActive(false);
  controller.StartText = &start;
  controller.SearchAndDestroyText =
      &Banner(play, "SearchAndDestroyText", kTextSearchAndDestroy, kTextDestroyMarked, ui::kSirenRed);
  controller.SurvivalText = &Banner(play, "SurvivalText", kTextSurvival, kTextSurvive, ui::kSirenBlue);
  GameObject& hint = ui::Element(play, "ShootingTutorial",
                                 {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, 260}, .size = {420, 60}});
  ui::AddPanel(hint, ui::kPanel);
  GameObject& text = ui::Element(hint, "Text", {.size = {400, 50}});
  ui::AddLocalized(text, kTextHoldFire, 24, ui::kAmber);
  auto& device = text.addComponent<DeviceHint>();
  device.TouchText = kTextHoldFire;
  device.KeyboardText = kTextHoldFireKeys;
  device.GamepadText = kTextHoldFirePad;
  device.Reader = text.getComponent<TextReader>();
  hint.setActive(false);
  controller.ShootingTutorial = &hint;
}

// At the foot of the screen between the sticks, where it covers neither a stick, the score nor the
// health bar; while it shows, the arrow to the enemy keeps clear of it too.
GameObject& AddAchievementToast(GameObject& play) {
  GameObject& holder = ui::Fill(play, "AchievementToast");
  auto& toast = holder.addComponent<AchievementToast>();
  GameObject& note =
      ui::Element(holder, "AchievementNote",
                  {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, toast.ShownY}, .size = {440, 80}});
  ui::AddPanel(note, ui::kPanel);
  GameObject& icon =
      ui::Element(note, "Icon", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {62, 62}});
  toast.Icon = &ui::AddImage(icon, ui::kWhite);
  toast.Icon->raycastTarget = false;
  GameObject& caption =
      ui::Element(note, "Caption", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {84, -8}, .size = {340, 24}});
  ui::AddLocalized(caption, kTextAchievementUnlocked, 16, ui::kMuted).alignment = engine::TextAnchor::MiddleLeft;
  GameObject& name =
      ui::Element(note, "Name", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {84, 8}, .size = {340, 38}});
  ui::AddLocalized(name, kTextFirstAchievementName, 24, ui::kWhite).alignment = engine::TextAnchor::MiddleLeft;
  toast.Name = name.getComponent<TextReader>();
  toast.Note = note.getComponent<engine::RectTransform>();
  for (const Achievement& a : AllAchievements()) {
    toast.Icons.push_back(AchievementIcon(a.id));
    toast.NameCodes.push_back(kTextFirstAchievementName + Index(a.id));
  }
  return note;
}

void AddIndicator(GameObject& canvas, GamePlay& controller, std::vector<engine::Ref<engine::RectTransform>> pieces) {
  GameObject& arrow = ui::Element(canvas, "EnemyArrow", {.size = {64, 64}});
  Image& image = ui::AddImage(arrow, ui::kSirenRed, engine::Sprites::arrow());
  image.raycastTarget = false;
  image.setEnabled(false);
  auto& indicator = canvas.world().create("Indicator").addComponent<Indicator>();
  indicator.IndicatorTransform = arrow.getComponent<engine::RectTransform>();
  indicator.IndicatorImage = &image;
  indicator.clampBorderSize = 0.9f;
  indicator.keepClearOf = std::move(pieces);
  controller.indicator = &indicator;
}

GameObject& Panel(GameObject& canvas, const std::string& name, int title, Vec2 size) {
  GameObject& cover = ui::Fill(canvas, name);
  ui::AddImage(cover, {0.0f, 0.0f, 0.03f, 0.6f});
  GameObject& panel = ui::Element(cover, name + "Panel", {.size = size});
  ui::AddPanel(panel, ui::kPanel);
  GameObject& head = ui::Element(
      panel, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -16}, .size = {size.x - 40, 68}});
  ui::AddLocalized(head, title, 48, ui::kAmber);
  cover.setActive(false);
  return panel;
}

void PanelButton(GameObject& panel, const std::string& name, int caption, Vec4 colour, float y,
                 std::function<void()> onClick) {
  GameObject& b =
      ui::Element(panel, name, {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, y}, .size = {320, 62}});
  ui::AddButton(b, colour, caption, 28, std::move(onClick));
}

void AddPauseMenu(GameObject& canvas, MenuManager& menu) {
  GameObject& panel = Panel(canvas, "PauseMenu", kTextPaused, {440, 380});
  PanelButton(panel, "ResumeButton", kTextResume, ui::kGreen, 200, Call<&MenuManager::Resume>(menu));
  PanelButton(panel, "RestartButton", kTextRestart, ui::kSirenBlue, 120, Call<&MenuManager::Restart>(menu));
  PanelButton(panel, "MainMenuButton", kTextMainMenu, ui::kPanelLight, 40, Call<&MenuManager::MainMenu>(menu));
  menu.PauseMenu = &panel.transform().parent()->gameObject();
}

// The game just ended, watched again or kept: two buttons side by side over the others. Keeping it
// has three looks, one shown at a time: Save, Saved, and Could not save.
void AddReplayButtons(GameObject& panel, MenuManager& menu) {
  GameObject& replay = ui::Element(
      panel, "ReplayButton", {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {-125, 252}, .size = {240, 62}});
  ui::AddButton(replay, ui::kAmber * Vec4(0.8f, 0.8f, 0.8f, 1.0f), kTextReplay, 24, Call<&MenuManager::Replay>(menu));
  menu.ReplayButton = &replay;
  GameObject& save = ui::Element(panel, "SaveButton",
                                 {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {125, 252}, .size = {240, 62}});
  menu.SaveButton = &ui::AddButton(save, ui::kPanelLight, -1, 0, Call<&MenuManager::SaveReplay>(menu));
  auto look = [&save](const std::string& name, int caption) {
    GameObject& label = ui::Element(save, name, {.size = {232, 56}});
    ui::AddLocalized(label, caption, 22, ui::kWhite);
    label.setActive(false);
    return &label;
  };
  menu.SaveLook = look("SaveLook", kTextSave);
  menu.SavedLook = look("SavedLook", kTextSaved);
  menu.SaveFailedLook = look("SaveFailedLook", kTextSaveFailed);
  replay.setActive(false);
  save.setActive(false);
}

void AddGameOverMenu(GameObject& canvas, MenuManager& menu, int gameType) {
  GameObject& panel = Panel(canvas, "GameOverMenu", kTextGameOver, {560, 680});
  GameObject& caption = ui::Element(panel, "ResultCaption",
                                    {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -90}, .size = {400, 34}});
  ui::AddLocalized(caption, gameType == 1 ? kTextTime : kTextScore, 22, ui::kMuted);
  GameObject& result = ui::Element(panel, "OverTimeRecord",
                                   {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -122}, .size = {400, 70}});
  menu.OverTimeRecord = &ui::AddFigure(result, "0", 64, ui::kWhite);
  menu.OverTimeRecord->setEnabled(false);
  GameObject& record = ui::Element(panel, "NewRecord",
                                   {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -194}, .size = {400, 42}});
  menu.NewRecord = &ui::AddLocalized(record, kTextNewRecord, 30, ui::kAmber);
  menu.NewRecord->setEnabled(false);
  MedalRow over = Medals(panel, "OverMedals",
                         {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -236}, .size = {800, kStarTile}},
                         0.5f, false, 0.5f);
  menu.OverStarImage = over.stars;
  menu.OverBronzeImage = over.bronze;
  menu.OverSilverImage = over.silver;
  menu.OverGoldImage = over.gold;
  menu.OverPlatinumImage = over.platinum;
  GameObject& place = ui::Element(panel, "NewPlace",
                                  {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -302}, .size = {400, 42}});
  ui::AddLocalized(place, kTextNewPlace, 30, ui::kAmber);
  menu.NewPlace = place.getComponent<TextReader>();
  place.setActive(false);
  PanelButton(panel, "RestartButton", kTextRestart, ui::kSirenBlue, 178, Call<&MenuManager::Restart>(menu));
  PanelButton(panel, "VideoButton", kTextWatchVideo, ui::kGreen, 104, Call<&MenuManager::WatchVideo>(menu));
  PanelButton(panel, "MainMenuButton", kTextMainMenu, ui::kPanelLight, 30, Call<&MenuManager::MainMenu>(menu));
  AddReplayButtons(panel, menu);
  menu.GameOverMenu = &panel.transform().parent()->gameObject();
}

}  // namespace

MenuManager& BuildPlayHud(engine::World& world, GamePlay& controller, int gameType, CameraInset& helicopterView) {
  GameObject& canvas = ui::Canvas(world, "HUD");
  MenuManager& menu = canvas.addComponent<MenuManager>();
  GameObject& play = ui::Fill(canvas, "PlayMenu");
  menu.PlayMenu = &play;
  std::vector<engine::Ref<engine::RectTransform>> pieces;
  auto piece = [&pieces](GameObject& element) { pieces.push_back(element.getComponent<engine::RectTransform>()); };
  piece(AddScoreBox(play, controller, gameType));
  piece(AddStatus(play, controller));
  MedalRow medals =
      Medals(play, "Medals", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {20, -116}, .size = {800, kStarTile}},
             kStarStripScale, true, 0.0f);
  piece(*medals.row);
  menu.StarImage = medals.stars;
  menu.BronzeImage = medals.bronze;
  menu.SilverImage = medals.silver;
  menu.GoldImage = medals.gold;
  menu.PlatinumImage = medals.platinum;
  GameObject& pause =
      ui::Element(play, "PauseButton", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-16, -12}, .size = {72, 72}});
  // During play the keys and the pad drive and fire, and the back key pauses: no focus here.
  ui::AddButton(pause, ui::kPanel, -1, 0, Call<&MenuManager::Pause>(menu)).focusable = false;
  GameObject& icon = ui::Element(pause, "PauseIcon", {.size = {40, 40}});
  ui::AddImage(icon, ui::kWhite, engine::Sprites::pauseIcon()).raycastTarget = false;
  piece(pause);
  piece(AddHelicopterView(play, helicopterView));
  AddSticks(play, pieces);
  AddMessages(play, controller);
  for (GameObject* message :
       {controller.SearchAndDestroyText.get(), controller.SurvivalText.get(), controller.ShootingTutorial.get()}) {
    piece(*message);
  }
  piece(AddAchievementToast(play));
  AddIndicator(canvas, controller, std::move(pieces));
  AddPauseMenu(canvas, menu);
  AddGameOverMenu(canvas, menu, gameType);
  return menu;
}

}  // namespace content
