/*
 * Lists the kept games in pages of kRows rows and lets the player watch or delete them. Open and
 * Delete read the list afresh from the replay desk, while Page only moves first_, the index of the
 * top row's game, within the list already read. Both paths end in Fill, which corrects first_ and
 * redraws the rows.
 */
#include "Script/GUI/ReplaysPanel.h"

#include <algorithm>
#include <ctime>

#include "Script/Language/TextReader.h"
#include "Script/Manager/TimeText.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"

namespace {

// Gives local time to the minute, or an empty string when the time cannot be converted.
std::string Date(int64_t when) {
  const auto t = static_cast<std::time_t>(when);
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

void ReplaysPanel::Open() {
  first_ = 0;
  Refresh();
  if (Panel) Panel->setActive(true);
}

void ReplaysPanel::Close() {
  if (Panel) Panel->setActive(false);
}

bool ReplaysPanel::IsOpen() const { return Panel && Panel->activeSelf(); }

void ReplaysPanel::Watch(int row) {
  const SavedReplay* replay = At(row);
  ReplayDesk* desk = ReplayDesk::Find();
  if (replay && desk && replay->status == SavedReplay::Status::Playable) desk->playSaved(replay->name);
}

void ReplaysPanel::Delete(int row) {
  const SavedReplay* replay = At(row);
  ReplayDesk* desk = ReplayDesk::Find();
  if (!replay || !desk) return;
  // The entry points into list_, which Refresh replaces, so it must not be used after that call.
  desk->deleteSaved(replay->name);
  Refresh();
}

// The new position may lie outside the list; Fill brings it back into range.
void ReplaysPanel::Page(int step) {
  first_ += step * kRows;
  Fill();
}

// The back key closes the panel; while a kept game is watched, it closes the replay instead.
void ReplaysPanel::OnFrame() {
  if (!IsOpen() || !engine::Input::escapePressed()) return;
  const ReplayDesk* desk = ReplayDesk::Find();
  if (!desk || !desk->watching()) Close();
}

void ReplaysPanel::Refresh() {
  ReplayDesk* desk = ReplayDesk::Find();
  list_ = desk ? desk->savedReplays() : std::vector<SavedReplay>();
  Fill();
}

void ReplaysPanel::Fill() {
  // The last page starts at a multiple of kRows: with 5 rows, 11 games give 10 / 5 * 5 = 10, and
  // 10 games give 9 / 5 * 5 = 5. The outer max keeps an empty list at 0.
  const int count = static_cast<int>(list_.size());
  // A page past the end (the last file of the last page deleted) shows the last page there is.
  first_ = std::clamp(first_, 0, std::max(0, (count - 1) / kRows * kRows));
  for (int i = 0; i < kRows; ++i) {
    Row& row = Rows[i];
    const SavedReplay* replay = At(i);
    if (row.root) row.root->setActive(replay != nullptr);
    if (!replay) continue;
    const bool playable = replay->status == SavedReplay::Status::Playable;
    // A file whose details could not be read is listed by its file name.
    if (row.about) row.about->setText(replay->known ? About(*replay) : replay->name);
    if (row.mode) {
      row.mode->gameObject().setActive(replay->known);
      row.mode->SetTextCode(replay->gameType == 1 ? SurvivalText : SearchAndDestroyText);
    }
    if (row.watch) row.watch->setActive(playable);
    if (row.status) {
      row.status->gameObject().setActive(!playable);
      if (replay->status == SavedReplay::Status::Unreadable) row.status->SetTextCode(UnreadableText);
      if (replay->status == SavedReplay::Status::OtherVersion) row.status->SetTextCode(OtherVersionText);
      if (replay->status == SavedReplay::Status::OtherContent) row.status->SetTextCode(OtherContentText);
    }
  }
  if (Empty) Empty->setActive(count == 0);
  if (Earlier) Earlier->setActive(first_ > 0);
  if (Later) Later->setActive(first_ + kRows < count);
}

// Survival games show their time, with a negative one counted as 0, and other games their score.
// The car's name is left out when its index is outside CarNames.
std::string ReplaysPanel::About(const SavedReplay& replay) const {
  std::string text =
      Date(replay.startedAt) + "   " +
      (replay.gameType == 1 ? MinutesSeconds(std::max(0.0f, replay.time)) : std::to_string(replay.score));
  if (replay.car >= 0 && replay.car < static_cast<int>(CarNames.size())) {
    text += "   " + CarNames[static_cast<size_t>(replay.car)];
  }
  return text;
}

// Null means a row off the page or past the end of the list. Otherwise the pointer holds only
// until list_ is replaced.
const SavedReplay* ReplaysPanel::At(int row) const {
  const int index = first_ + row;
  if (row < 0 || row >= kRows || index < 0 || index >= static_cast<int>(list_.size())) return nullptr;
  return &list_[static_cast<size_t>(index)];
}
