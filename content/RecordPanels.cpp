// The menu's leaderboard and achievements panels, over the same backdrop as the mode selection.
#include "content/RecordPanels.h"

#include <string>

#include "Script/GUI/AchievementsPanel.h"
#include "Script/GUI/LeaderboardPanel.h"
#include "Script/GUI/MainMenu.h"
#include "Script/Language/TextReader.h"
#include "Script/Records/AchievementList.h"
#include "content/AchievementIcons.h"
#include "content/TextCodes.h"
#include "content/Tuning.h"
#include "content/Ui.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;

// F is fixed at compile time and the arguments are copied into the closure, so each button keeps
// its own values, such as the mode of its tab. The reference is tested at each click, and a click
// whose target is gone does nothing.
template <auto F, class T, class... A>
std::function<void()> Call(T& target, A... args) {
  return [ref = engine::Ref<T>(target), args...] {
    if (ref) (ref.get()->*F)(args...);
  };
}

// A panel of the menu that shrinks away when closed, as the mode selection does.
GameObject& RecordsPanel(GameObject& canvas, const std::string& name, int title, Vec2 size, MainMenu& menu) {
  GameObject& panel = ui::Element(canvas, name, {.size = size});
  ui::AddPanel(panel, ui::kPanel);
  panel.addComponent<engine::Animator>().addState("Back", ui::Fade(0.45f, 1.0f, 0.0f, 0.6f));
  GameObject& head =
      ui::Element(panel, "Title", {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -14}, .size = {600, 54}});
  ui::AddLocalized(head, title, 38, ui::kAmber);
  GameObject& back = ui::Element(panel, "BackButton",
                                 {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 16}, .size = {200, 50}});
  // Both record panels share this handler and pass it nothing, so the menu itself has to know
  // which panel is open.
  ui::AddButton(back, ui::kPanelLight, kTextBack, 24, Call<&MainMenu::RecordsClose>(menu));
  // The panel is hidden before it has its contents; the callers go on adding children to it while
  // it is switched off.
  panel.setActive(false);
  return panel;
}

// ---- Leaderboard -------------------------------------------------------------------------------

constexpr float kRowWidth = 840.0f;
constexpr float kRowHeight = 36.0f;
constexpr float kRowStep = 38.0f;
// Ten rows just fit. The last one starts at -176 - 9 * 38 = -518 and ends at -554, while the back
// button's top is at -574 in a panel 640 high. An eleventh row would end at -592 and cover part of
// the button.
constexpr float kFirstRowTop = -176.0f;

struct Column {
  float x;  // centre, from the row's centre
  float width;
};
// The columns span -410 to 410, which leaves 10 units free at each end of a row 840 wide. Headings
// and cells use the same values and line up because the rows are centred on the panel.
constexpr Column kPlace{-385, 50}, kResult{-260, 180}, kLevel{-110, 100}, kCar{70, 240}, kDate{300, 220};

// The cell starts empty; its text is written later through the Row that AddLeaderboard hands to
// the board.
engine::Text& Cell(GameObject& row, const std::string& name, Column c, int size = 22) {
  GameObject& cell = ui::Element(row, name, {.position = {c.x, 0}, .size = {c.width, kRowHeight - 4}});
  return ui::AddFigure(cell, "", size, ui::kWhite);
}

// A negative code stands for no translated text: the heading shows "#" and the function returns
// before it looks at the board. Passing a board makes this heading the one whose caption can
// change, which only the result column needs, as it holds either a score or a time.
void Heading(GameObject& panel, const std::string& name, Column c, int code, LeaderboardPanel* board = nullptr) {
  GameObject& cell = ui::Element(panel, name, {.anchor = {0.5f, 1}, .position = {c.x, -152}, .size = {c.width, 30}});
  if (code < 0) {
    ui::AddFigure(cell, "#", 18, ui::kMuted);
    return;
  }
  ui::AddLocalized(cell, code, 18, ui::kMuted);
  if (board) board->ResultCaption = cell.getComponent<TextReader>();
}

// The tab's index in Tabs equals its mode only because AddLeaderboard adds mode 0 first and then
// mode 1. At 172 to either side and 330 wide, the two tabs leave a gap of 14 between them.
void AddTab(GameObject& panel, LeaderboardPanel& board, int mode) {
  GameObject& tab = ui::Element(
      panel, mode == 0 ? "SearchAndDestroyTab" : "SurvivalTab",
      {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {mode == 0 ? -172.0f : 172.0f, -78}, .size = {330, 52}});
  ui::AddButton(tab, ui::kPanelLight, mode == 0 ? kTextSearchAndDestroy : kTextSurvival, 22,
                Call<&LeaderboardPanel::ShowMode>(board, mode));
  // No image is added here: this is the one that came with the button, so the lookup has to follow
  // AddButton.
  board.Tabs.push_back(tab.getComponent<engine::Image>());
}

}  // namespace

void AddLeaderboard(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = RecordsPanel(canvas, "LeaderboardMenu", kTextLeaderboard, {900, 640}, menu);
  LeaderboardPanel& board = panel.addComponent<LeaderboardPanel>();
  board.ScoreCaption = kTextScore;
  board.TimeCaption = kTextTime;
  // The names keep the garage's order, so an index into the garage also finds the name here.
  for (const GarageCar& car : GameTuning().garage) board.CarNames.push_back(car.name);
  AddTab(panel, board, 0);
  AddTab(panel, board, 1);
  Heading(panel, "PlaceHeading", kPlace, -1);
  Heading(panel, "ResultHeading", kResult, kTextScore, &board);
  Heading(panel, "LevelHeading", kLevel, kTextLevel);
  Heading(panel, "CarHeading", kCar, kTextCar);
  Heading(panel, "DateHeading", kDate, kTextDate);
  // Rows are added from the top down, so Rows[0] is the object "Row1" and holds the first place.
  for (int i = 0; i < 10; ++i) {
    GameObject& row = ui::Element(panel, "Row" + std::to_string(i + 1),
                                  {.anchor = {0.5f, 1},
                                   .pivot = {0.5f, 1},
                                   .position = {0, kFirstRowTop - kRowStep * i},
                                   .size = {kRowWidth, kRowHeight}});
    LeaderboardPanel::Row cells;
    cells.back = &ui::AddPanel(row, ui::kPanelLight);
    cells.place = &Cell(row, "Place", kPlace);
    cells.result = &Cell(row, "Result", kResult);
    cells.level = &Cell(row, "Level", kLevel);
    cells.car = &Cell(row, "Car", kCar);
    cells.date = &Cell(row, "Date", kDate, 20);
    board.Rows.push_back(cells);
  }
  menu.LeaderboardMenu = &panel;
}

// ---- Achievements ------------------------------------------------------------------------------

namespace {

// Three cards and two gaps take 3 * 396 + 2 * 8 = 1204 of the panel's 1240 units. Downwards, five
// rows end at -74 - 512 = -586, just above the back button's top at -594, so the grid holds 15
// cards and a sixth row would lie over the button.
constexpr Vec2 kCard{396, 96};
constexpr float kCardGap = 8.0f;
constexpr int kColumns = 3;
constexpr float kGridTop = -74.0f;
constexpr float kTextLeft = 94.0f;
constexpr float kTextWidth = 292.0f;

// Cards fill the grid row by row. Index 4 gives column 1 and row 1, so x is 0 and y is -74 - 104 =
// -178.
AchievementsPanel::Card AddCard(GameObject& panel, const Achievement& a, int i) {
  const int column = i % kColumns, row = i / kColumns;
  // Subtracting 1 centres exactly three columns, at -404, 0 and 404; another kColumns needs
  // another value here.
  const float x = (static_cast<float>(column) - 1.0f) * (kCard.x + kCardGap);
  const float y = kGridTop - static_cast<float>(row) * (kCard.y + kCardGap);
  GameObject& card = ui::Element(panel, std::string("Achievement_") + std::string(a.name),
                                 {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {x, y}, .size = kCard});
  AchievementsPanel::Card c;
  c.back = &ui::AddPanel(card, ui::kPanelLight);
  GameObject& icon =
      ui::Element(card, "Icon", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {76, 76}});
  c.icon = &ui::AddImage(icon, ui::kWhite, AchievementIcon(a.id));
  GameObject& name = ui::Element(
      card, "Name", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {kTextLeft, -4}, .size = {kTextWidth, 27}});
  // The text codes follow the achievement's id, not its place in the grid, so names and
  // descriptions must each be a run of codes in id order.
  c.name = &ui::AddLocalized(name, kTextFirstAchievementName + Index(a.id), 20, ui::kAmber);
  c.name->alignment = engine::TextAnchor::MiddleLeft;
  // A counted card needs room at its foot: its description ends 70 below the top, right where the
  // count's box begins. Without a count the description may reach down to 88 of the card's 96.
  const float howHeight = a.counted ? 38.0f : 56.0f;
  GameObject& how = ui::Element(
      card, "How", {.anchor = {0, 1}, .pivot = {0, 1}, .position = {kTextLeft, -32}, .size = {kTextWidth, howHeight}});
  c.how = &ui::AddLocalized(how, kTextFirstAchievementHow + Index(a.id), 15, ui::kWhite);
  c.how->alignment = engine::TextAnchor::UpperLeft;
  // For an achievement without a count, fill, count and bar stay unset, so code that updates the
  // cards must check for that.
  if (!a.counted) return c;
  GameObject& bar =
      ui::Element(card, "Bar", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {kTextLeft, 10}, .size = {196, 10}});
  ui::AddImage(bar, {0.0f, 0.0f, 0.0f, 0.5f});
  GameObject& fill =
      ui::Element(bar, "Fill", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {2, 0}, .size = {192, 6}});
  c.fill = &ui::AddImage(fill, ui::kAmber);
  // Progress is shown by drawing part of the image, so the element keeps its full width of 192,
  // with 2 units of the bar showing round it.
  c.fill->type = engine::Image::Type::Filled;
  GameObject& count = ui::Element(
      card, "Count", {.anchor = {0, 0}, .pivot = {0, 0}, .position = {kTextLeft + 202, 4}, .size = {90, 22}});
  c.count = &ui::AddFigure(count, "", 15, ui::kMuted);
  c.bar = &bar;
  return c;
}

}  // namespace

void AddAchievements(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = RecordsPanel(canvas, "AchievementMenu", kTextAchievements, {1240, 660}, menu);
  AchievementsPanel& list = panel.addComponent<AchievementsPanel>();
  int i = 0;
  // Cards keep the order of AllAchievements, so a card and its achievement share an index.
  for (const Achievement& a : AllAchievements()) list.Cards.push_back(AddCard(panel, a, i++));
  menu.AchievementMenu = &panel;
}

}  // namespace content
