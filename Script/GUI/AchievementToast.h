#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Bitmap.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class TextReader;

// The note that slides in at the foot of the play screen, between the sticks, for three seconds
// when an achievement unlocks; several in a row follow each other. The game goes on under it, and it
// keeps game time, so a pause holds it too.
class AchievementToast : public engine::Behaviour {
 public:
  static constexpr float kSeconds = 3.0f;
  static constexpr float kSlideSeconds = 0.35f;

  // Set in the scene.
  engine::Ref<engine::RectTransform> Note;
  engine::Ref<engine::Image> Icon;
  engine::Ref<TextReader> Name;
  /// By achievement, in id order: its badge and the text code of its name.
  std::vector<std::shared_ptr<const engine::Bitmap>> Icons;
  std::vector<int> NameCodes;
  /// The note's anchored height when shown; hidden it waits below the screen's edge.
  float ShownY = 24.0f;

  void OnStart() override;
  void OnFrame() override;

 private:
  void ShowNext();

  int announced_ = 0;       // the run's unlocks announced, or unlocked before this scene
  float shownFor_ = -1.0f;  // seconds the note has been out; negative while none is
};
