#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The menu's achievements: a card for each of the fifteen with its badge, name and how to earn it,
// and for the counted ones a bar with the count; the ones still locked are dimmed.
class AchievementsPanel : public engine::Behaviour {
 public:
  struct Card {
    engine::Ref<engine::Image> back;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> name;
    engine::Ref<engine::Text> how;
    engine::Ref<engine::GameObject> bar;  // only on the counted ones
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> count;
  };

  // Set in the scene, in id order.
  std::vector<Card> Cards;

  void OnEnable() override;
  /// Shows what the store holds now.
  void Refresh();
};
