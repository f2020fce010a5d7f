/*
 * Builds the controls for watching a replay and the camera that films it. One helper makes every
 * button; the header and the two rows hang on one bar and fill in the ReplayBar that is returned,
 * so its holder can reach the parts that change. Nothing here updates them later: presses leave
 * through the callbacks in ReplayBarActions. The labels are refreshed last, once all of them
 * exist.
 */
#include "content/ReplayView.h"

#include <string>
#include <vector>

#include "Script/Camera/ReplayCamera.h"
#include "Script/Language/TextReader.h"
#include "Script/Tags.h"
#include "content/TextCodes.h"
#include "content/Ui.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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

// Over every screen of the game, the ad card's included: a replay hides what it came from.
constexpr int kBarOrder = 200;
constexpr float kButtonWidth = 120.0f;
constexpr float kButtonHeight = 48.0f;
constexpr float kButtonStep = 130.0f;
constexpr int kCaptionSize = 20;

// Button `column` (0 to 4) of a row of five, the row's foot at `y`.
GameObject& RowButton(GameObject& bar, const std::string& name, int column, float y, int caption,
                      std::function<void()> onClick) {
  // Column 2 is the middle: column 0 lands at (0 - 2) * 130 = -260 and column 4 at 260. At 120
  // wide, buttons keep 10 between them and the row spans 640, the width of the track above.
  const float x = (static_cast<float>(column) - 2.0f) * kButtonStep;
  GameObject& b = ui::Element(
      bar, name, {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {x, y}, .size = {kButtonWidth, kButtonHeight}});
  ui::AddButton(b, ui::kPanelLight, caption, kCaptionSize, std::move(onClick));
  return b;
}

// The amber ring round the speed and the view in use.
engine::Outline& Chosen(GameObject& button) {
  auto& outline = button.addComponent<engine::Outline>();
  outline.effectColor = ui::kAmber;
  outline.effectDistance = {3.0f, -3.0f};
  // No speed or view is marked until the holder of the ReplayBar turns a ring on.
  outline.setEnabled(false);
  return outline;
}

engine::Image& Icon(GameObject& button, const std::string& name, std::shared_ptr<const engine::Bitmap> sprite) {
  engine::Image& icon = ui::AddImage(ui::Element(button, name, {.size = {30, 30}}), ui::kWhite, std::move(sprite));
  // The icon covers part of its button, so it must let presses through to it.
  icon.raycastTarget = false;
  return icon;
}

// Offsets hang from the bar's top edge. In a bar 178 high the track's lower edge is at 178 - 46 -
// 8 = 124 and the play row's top at 66 + 48 = 114, which leaves 10 between them.
void AddHeader(GameObject& bar, ReplayBar& out) {
  GameObject& badge =
      ui::Element(bar, "ReplayBadge", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {18, -6}, .size = {240, 34}});
  ui::AddLocalized(badge, kTextReplay, 22, ui::kAmber).alignment = engine::TextAnchor::MiddleLeft;
  GameObject& clock =
      ui::Element(bar, "ReplayClock", {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-18, -6}, .size = {120, 34}});
  out.clock = &ui::AddFigure(clock, "0:00", 22, ui::kWhite);
  out.clock->alignment = engine::TextAnchor::MiddleRight;
  GameObject& track = ui::Element(bar, "ReplayTrack",
                                  {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -46}, .size = {640, 8}});
  ui::AddImage(track, {0.0f, 0.0f, 0.0f, 0.5f});
  GameObject& done = ui::Element(track, "ReplayProgress", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {640, 8}});
  out.progress = &ui::AddImage(done, ui::kAmber);
  out.progress->type = engine::Image::Type::Filled;
  out.progress->fillAmount = 0.0f;
}

void AddPlayRow(GameObject& bar, const ReplayBarActions& actions, ReplayBar& out) {
  constexpr float y = 66.0f;
  RowButton(bar, "BackButton", 0, y, kTextBack5s, actions.back);
  // The caption is -1 for buttons that get their own face afterwards: icons here, figures for the
  // speeds, exchangeable labels for saving.
  GameObject& play = RowButton(bar, "PlayPauseButton", 1, y, -1, actions.playPause);
  // The keys and the pad start on the button used most.
  play.getComponent<engine::Button>()->focusFirst = true;
  // Both icons sit at the button's centre, so one has to be hidden while the other shows.
  out.pauseIcon = &Icon(play, "PauseIcon", engine::Sprites::pauseIcon());
  out.playIcon = &Icon(play, "PlayIcon", engine::Sprites::playIcon());
  const char* speeds[3] = {"½×", "1×", "2×"};
  for (int i = 0; i < 3; ++i) {
    // The lambda holds its own copy of the callback, because `actions` is a reference and the
    // button is pressed after this call has ended.
    GameObject& b =
        RowButton(bar, "SpeedButton" + std::to_string(i), 2 + i, y, -1, [speed = actions.speed, i] { speed(i); });
    ui::AddFigure(ui::Fill(b, "SpeedText"), speeds[i], kCaptionSize + 2, ui::kWhite);
    out.speeds[i] = &Chosen(b);
  }
}

void AddViewRow(GameObject& bar, const ReplayBarActions& actions, ReplayBar& out) {
  constexpr float y = 12.0f;
  const int views[3] = {kTextCameraFollow, kTextCameraAbove, kTextCameraChase};
  for (int i = 0; i < 3; ++i) {
    GameObject& b =
        RowButton(bar, "CameraButton" + std::to_string(i), i, y, views[i], [camera = actions.camera, i] { camera(i); });
    out.cameras[i] = &Chosen(b);
  }
  GameObject& save = RowButton(bar, "SaveButton", 3, y, -1, actions.save);
  // Makes one of three labels that share the same spot. All start inactive, so the holder must
  // activate one and hide the others as saving proceeds.
  auto look = [&save](const std::string& name, int caption) {
    GameObject& label = ui::Element(save, name, {.size = {kButtonWidth - 6, kButtonHeight - 4}});
    ui::AddLocalized(label, caption, kCaptionSize, ui::kWhite);
    label.setActive(false);
    return &label;
  };
  out.saveLook = look("SaveLook", kTextSave);
  out.savedLook = look("SavedLook", kTextSaved);
  out.saveFailedLook = look("SaveFailedLook", kTextSaveFailed);
  out.saveButton = &save;
  RowButton(bar, "CloseButton", 4, y, kTextClose, actions.close);
}

}  // namespace

ReplayBar BuildReplayBar(engine::World& world, const ReplayBarActions& actions) {
  ReplayBar out;
  GameObject& canvas = ui::Canvas(world, "ReplayView", kBarOrder);
  out.root = &canvas;
  out.canvas = canvas.getComponent<engine::Canvas>();
  GameObject& bar = ui::Element(canvas, "ReplayBar",
                                {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 12}, .size = {680, 178}});
  ui::AddPanel(bar, ui::kPanel);
  AddHeader(bar, out);
  AddPlayRow(bar, actions, out);
  AddViewRow(bar, actions, out);
  // Made during play, its labels read the text table before their codes were set: again now.
  std::vector<TextReader*> labels;
  // `true` takes in inactive objects as well, which the three save labels still are here.
  canvas.getComponentsInChildren<TextReader>(labels, true);
  for (TextReader* label : labels) label->SetLanguage();
  return out;
}

ReplayCamera& AddReplayCamera(engine::World& world) {
  // Looked up before the new object gets the same tag, or the search could return the replay's own
  // camera.
  GameObject* game = world.findWithTag(kTagMainCamera);
  GameObject& object = world.create("ReplayCamera");
  // The view the player watches is the main one: the enemy arrow and the shadows follow it.
  object.setTag(kTagMainCamera);
  auto& lens = object.addComponent<engine::Camera>();
  lens.setClipPlanes(0.5f, 900.0f);
  lens.setBackgroundColor({0.1f, 0.14f, 0.24f, 1.0f});
  // Off at first, so adding this camera does not change the picture by itself.
  lens.setEnabled(false);
  auto& camera = object.addComponent<ReplayCamera>();
  camera.lens = &lens;
  if (game) camera.gameCamera = game->getComponent<engine::Camera>();
  return camera;
}

}  // namespace content
