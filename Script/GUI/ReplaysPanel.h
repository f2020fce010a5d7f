#pragma once
// The menu's Replays panel: the games kept in the replays folder, a page of rows at a time, each
// with its date, mode, result and car, watched from its start or deleted. A file the game cannot
// play says why (damaged, from another version, made with other game data) and can be deleted.
#include <string>
#include <vector>

#include "Script/GUI/ReplayDesk.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
class TextReader;

class ReplaysPanel : public engine::Behaviour {
 public:
  static constexpr int kRows = 5;
  struct Row {
    engine::Ref<engine::GameObject> root;
    engine::Ref<TextReader> mode;
    engine::Ref<engine::Text> about;  // date, result, car
    engine::Ref<TextReader> status;   // why it cannot be played, when it cannot
    engine::Ref<engine::GameObject> watch;
  };

  // Set in the scene.
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::GameObject> Empty;  // "No saved replays yet"
  Row Rows[kRows];
  engine::Ref<engine::GameObject> Earlier;  // the page before
  engine::Ref<engine::GameObject> Later;    // the page after
  std::vector<std::string> CarNames;        // by garage index
  // Text codes, set in the scene: the two modes and the three reasons a file cannot be played.
  int SearchAndDestroyText = 0;
  int SurvivalText = 0;
  int UnreadableText = 0;
  int OtherVersionText = 0;
  int OtherContentText = 0;

  void Open();
  void Close();
  bool IsOpen() const;
  void Watch(int row);
  void Delete(int row);
  /// One page on (1) or back (-1).
  void Page(int step);

  void OnFrame() override;

 private:
  /// Reads the folder again and shows the page from `first_`.
  void Refresh();
  void Fill();
  std::string About(const SavedReplay& replay) const;
  const SavedReplay* At(int row) const;

  std::vector<SavedReplay> list_;
  int first_ = 0;
};
