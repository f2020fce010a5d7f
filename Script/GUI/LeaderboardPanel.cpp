/*
 * Fills the leaderboard table for one mode and lights the games not shown before. OnEnable picks
 * the tab from the stored game type, and ShowMode does the rest: it colours the tabs, reads the
 * best games, adds the unseen ones to fresh_, fills the rows and marks the mode as seen. From then
 * on fresh_ alone carries the highlight across tab changes, until OnDisable empties it.
 */
#include "Script/GUI/LeaderboardPanel.h"

#include <algorithm>

#include "Script/Language/ShortDate.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/TimeText.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Prefs;

namespace {

constexpr int kModes = 2;
constexpr int kSurvival = 1;
constexpr const char* kNone = "–";
constexpr engine::Vec4 kRowColor{0.12f, 0.16f, 0.27f, 0.55f};
constexpr engine::Vec4 kFreshRowColor{1.0f, 0.74f, 0.16f, 0.9f};
constexpr engine::Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Vec4 kFreshText{0.05f, 0.07f, 0.13f, 1.0f};
constexpr engine::Vec4 kTabOn{1.0f, 0.74f, 0.16f, 1.0f};
constexpr engine::Vec4 kTabOff{0.12f, 0.16f, 0.27f, 0.95f};

void Set(engine::Ref<engine::Text>& label, const std::string& text, engine::Vec4 color) {
  if (!label) return;
  label->setText(text);
  label->color = color;
}

// A negative time stands for an unknown date and reads as a dash.
std::string DateOf(const Leaderboard::Entry& entry) {
  if (entry.playedAt < 0) return kNone;
  return ShortDate(LocalDay(entry.playedAt), Prefs::GetInt(kKeyLanguage));
}

}  // namespace

void LeaderboardPanel::OnEnable() {
  const int played = Prefs::GetInt(kKeyGameType);
  // Any stored value other than kSurvival opens the first tab.
  ShowMode(played == kSurvival ? kSurvival : 0);
}

void LeaderboardPanel::OnDisable() { fresh_.clear(); }

// The games that entered since the leaderboard last showed them stay lit while the panel is open,
// also after the other tab; the store learns at once that they have been shown.
void LeaderboardPanel::ShowMode(int mode) {
  Mode = std::clamp(mode, 0, kModes - 1);
  for (size_t i = 0; i < Tabs.size(); ++i) {
    if (!Tabs[i]) continue;
    const bool shown = static_cast<int>(i) == Mode;
    Tabs[i]->color = shown ? kTabOn : kTabOff;
    // The keyboard and gamepad focus starts on the tab that shows.
    if (auto* button = Tabs[i]->gameObject().getComponent<engine::Button>()) button->focusFirst = shown;
  }
  if (ResultCaption) ResultCaption->SetTextCode(Mode == kSurvival ? TimeCaption : ScoreCaption);
  const std::vector<Leaderboard::Entry> best = Leaderboard::Best(Mode);
  for (const Leaderboard::Entry& e : best) {
    if (!e.seen) fresh_.emplace_back(Mode, e.game);
  }
  for (size_t i = 0; i < Rows.size(); ++i) {
    // Rows beyond the stored games get null and show dashes: with 3 games, that is row 4 onward.
    const Leaderboard::Entry* entry = i < best.size() ? &best[i] : nullptr;
    // The mode is part of the match, so an equal game number under the other tab does not light a
    // row.
    const bool fresh = entry && std::find(fresh_.begin(), fresh_.end(), std::pair(Mode, entry->game)) != fresh_.end();
    FillRow(Rows[i], static_cast<int>(i) + 1, entry, fresh);
  }
  // Must come after Best is read, since the seen flags fetched there decide what is lit.
  Leaderboard::MarkSeen(Mode);
}

void LeaderboardPanel::FillRow(Row& row, int place, const Leaderboard::Entry* entry, bool fresh) {
  const engine::Vec4 ink = fresh ? kFreshText : kText;
  if (row.back) row.back->color = fresh ? kFreshRowColor : kRowColor;
  Set(row.place, std::to_string(place), ink);
  if (!entry) {
    for (auto* cell : {&row.result, &row.level, &row.car, &row.date}) Set(*cell, kNone, ink);
    return;
  }
  Set(row.result, Mode == kSurvival ? MinutesSeconds(entry->seconds) : std::to_string(entry->score), ink);
  Set(row.level, entry->level >= 0 ? std::to_string(entry->level) : kNone, ink);
  // An index outside CarNames, such as 6 with six names, shows a dash instead of reading past the
  // end.
  const bool knownCar = entry->car >= 0 && entry->car < static_cast<int>(CarNames.size());
  Set(row.car, knownCar ? CarNames[static_cast<size_t>(entry->car)] : kNone, ink);
  Set(row.date, DateOf(*entry), ink);
}
