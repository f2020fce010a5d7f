/*
 * Paints the achievement cards from stored progress each time the panel is enabled. Refresh walks
 * the cards and the achievement list side by side, asks whether each one is unlocked and picks one
 * of two palettes; cards with a bar also get a fill and a count. The panel does not poll, so a
 * change made while it is open shows only after another Refresh.
 */
#include "Script/GUI/AchievementsPanel.h"

#include <algorithm>
#include <string>

#include "Script/Records/Achievements.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr engine::Vec4 kUnlockedBack{0.16f, 0.2f, 0.33f, 0.95f};
constexpr engine::Vec4 kLockedBack{0.08f, 0.1f, 0.16f, 0.96f};
constexpr engine::Vec4 kUnlockedIcon{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Vec4 kLockedIcon{0.45f, 0.45f, 0.5f, 0.55f};
constexpr engine::Vec4 kUnlockedName{1.0f, 0.74f, 0.16f, 1.0f};
constexpr engine::Vec4 kLockedName{0.7f, 0.74f, 0.82f, 0.7f};
constexpr engine::Vec4 kUnlockedHow{0.9f, 0.92f, 0.96f, 1.0f};
constexpr engine::Vec4 kLockedHow{0.7f, 0.74f, 0.82f, 0.55f};

}  // namespace

void AchievementsPanel::OnEnable() { Refresh(); }

void AchievementsPanel::Refresh() {
  const Achievements* keeper = Achievements::Instant.get();
  // Cards pair with achievements by index, so the shorter list ends the loop.
  for (size_t i = 0; i < Cards.size() && i < AllAchievements().size(); ++i) {
    const Achievement& a = AllAchievements()[i];
    Card& card = Cards[i];
    const bool unlocked = Achievements::IsUnlocked(a.id);
    if (card.back) card.back->color = unlocked ? kUnlockedBack : kLockedBack;
    if (card.icon) card.icon->color = unlocked ? kUnlockedIcon : kLockedIcon;
    if (card.name) card.name->color = unlocked ? kUnlockedName : kLockedName;
    if (card.how) card.how->color = unlocked ? kUnlockedHow : kLockedHow;
    if (!card.bar) continue;
    // The keeper's goal takes precedence; the table's own serves only when there is no keeper.
    const int goal = keeper ? keeper->Goal(a.id) : a.goal;
    // Once unlocked the bar is full, whatever the count has done since (a garage that grew).
    // The cars owned are counted from the garage's keys, the first car included.
    const int count =
        a.id == AchievementId::EveryCarOwned && keeper ? keeper->OwnedCars() : Achievements::Progress(a.id);
    // The count is capped at the goal: 12 of 10 reads 10 / 10.
    const int progress = unlocked ? goal : std::min(count, goal);
    if (card.fill) card.fill->fillAmount = goal > 0 ? static_cast<float>(progress) / static_cast<float>(goal) : 0.0f;
    if (card.count) card.count->setText(std::to_string(progress) + " / " + std::to_string(goal));
  }
}
