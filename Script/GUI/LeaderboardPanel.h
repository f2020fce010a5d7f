#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Script/Records/Leaderboard.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class TextReader;

// The menu's leaderboard: a tab for each mode with the ten best games on this device, each with its
// place, score or time, level, car and date; places no game holds yet read as dashes. A game that
// entered since the leaderboard was last shown stands out until the panel closes.
class LeaderboardPanel : public engine::Behaviour {
 public:
  struct Row {
    engine::Ref<engine::Image> back;
    engine::Ref<engine::Text> place;
    engine::Ref<engine::Text> result;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> car;
    engine::Ref<engine::Text> date;
  };

  // Set in the scene.
  std::vector<Row> Rows;
  /// The tab buttons' images, by mode; the shown tab is lit.
  std::vector<engine::Ref<engine::Image>> Tabs;
  /// The result column's caption: "Score" or "Time".
  engine::Ref<TextReader> ResultCaption;
  int ScoreCaption = 0;
  int TimeCaption = 0;
  /// The garage's car names by index.
  std::vector<std::string> CarNames;

  /// The mode whose tab shows.
  int Mode = 0;

  /// Opens on the mode last played.
  void OnEnable() override;
  void OnDisable() override;
  /// Shows the mode's tab.
  void ShowMode(int mode);

 private:
  void FillRow(Row& row, int place, const Leaderboard::Entry* entry, bool fresh);

  std::vector<std::pair<int, int>> fresh_;  // mode and game of each shown as new while the panel is open
};
