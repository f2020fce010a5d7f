#include "Script/GUI/AchievementToast.h"

#include <algorithm>

#include "Script/Language/TextReader.h"
#include "Script/Records/Achievements.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Only what this scene unlocks is announced: what unlocked earlier (in the menu, or a game before)
// was the player's to see then.
void AchievementToast::OnStart() {
  if (Achievements::Instant) announced_ = Achievements::Instant->unlockedThisRun();
  if (Note) Note->gameObject().setActive(false);
}

void AchievementToast::OnFrame() {
  if (shownFor_ < 0.0f) {
    ShowNext();
    return;
  }
  shownFor_ += engine::Time::delta();
  if (shownFor_ >= kSeconds) {
    shownFor_ = -1.0f;
    if (Note) Note->gameObject().setActive(false);
    return;
  }
  if (!Note) return;
  // In, held, out: the part of the slide done, eased so it settles softly.
  const float in = std::min(shownFor_, kSeconds - shownFor_) / kSlideSeconds;
  const float t = 1.0f - (1.0f - std::min(in, 1.0f)) * (1.0f - std::min(in, 1.0f));
  const float hiddenY = -Note->size().y - ShownY;
  Note->anchoredPosition.y = hiddenY + (ShownY - hiddenY) * t;
}

void AchievementToast::ShowNext() {
  const Achievements* keeper = Achievements::Instant.get();
  if (!keeper || announced_ >= keeper->unlockedThisRun()) return;
  const size_t i = static_cast<size_t>(Index(keeper->unlockedInRun(announced_++)));
  if (Icon && i < Icons.size()) Icon->sprite = Icons[i];
  if (Name && i < NameCodes.size()) Name->SetTextCode(NameCodes[i]);
  shownFor_ = 0.0f;
  if (!Note) return;
  Note->anchoredPosition.y = -Note->size().y - ShownY;
  Note->gameObject().setActive(true);
}
