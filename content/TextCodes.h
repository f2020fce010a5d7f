#pragma once
// Entries of the text table (assets/texts.json) that the scenes' labels show, by code.
namespace content {

inline constexpr int kTextPlay = 0;
inline constexpr int kTextGarage = 1;
inline constexpr int kTextBuy = 2;
inline constexpr int kTextSelect = 3;
inline constexpr int kTextSpeed = 5;
inline constexpr int kTextPower = 6;
inline constexpr int kTextCoins = 7;
inline constexpr int kTextBestScore = 8;
inline constexpr int kTextBestTime = 9;
inline constexpr int kTextSettings = 10;
inline constexpr int kTextSoundOn = 11;
inline constexpr int kTextSoundOff = 12;
inline constexpr int kTextLanguage = 13;
inline constexpr int kTextRateUs = 14;
inline constexpr int kTextWatchVideo = 15;
inline constexpr int kTextLeaderboard = 16;
inline constexpr int kTextAchievements = 17;
inline constexpr int kTextBack = 18;
inline constexpr int kTextChooseMode = 19;
inline constexpr int kTextSearchAndDestroy = 20;
inline constexpr int kTextSurvival = 21;
inline constexpr int kTextSearchAndDestroyAbout = 22;
inline constexpr int kTextSurvivalAbout = 23;
inline constexpr int kTextPaused = 24;
inline constexpr int kTextResume = 25;
inline constexpr int kTextRestart = 26;
inline constexpr int kTextMainMenu = 27;
inline constexpr int kTextGameOver = 28;
inline constexpr int kTextScore = 29;
inline constexpr int kTextTime = 30;
inline constexpr int kTextNewRecord = 31;
inline constexpr int kTextLevel = 32;
inline constexpr int kTextHoldFire = 33;
inline constexpr int kTextDestroyMarked = 34;
inline constexpr int kTextSurvive = 35;
inline constexpr int kTextStart = 36;
inline constexpr int kTextLoading = 37;
inline constexpr int kTextAdvertisement = 38;
inline constexpr int kTextClose = 39;
inline constexpr int kTextRewardCoins = 40;
inline constexpr int kTextSkipIn = 41;
/// The twelve language names follow each other in language-index order.
inline constexpr int kTextFirstLanguageName = 42;
inline constexpr int kTextCoinsMissing = 54;
inline constexpr int kTextPoliceHelicopter = 55;
/// The shooting hint for the keyboard and for a gamepad (kTextHoldFire names the touch stick).
inline constexpr int kTextHoldFireKeys = 56;
inline constexpr int kTextHoldFirePad = 57;
/// How to close an ad once it may be closed, on the keyboard and on a gamepad.
inline constexpr int kTextCloseHintKeys = 58;
inline constexpr int kTextCloseHintPad = 59;
inline constexpr int kTextCar = 60;
inline constexpr int kTextDate = 61;
inline constexpr int kTextNewPlace = 62;
inline constexpr int kTextAchievementUnlocked = 63;
/// The fifteen achievements' names, then how each is earned, in achievement id order.
inline constexpr int kTextFirstAchievementName = 64;
inline constexpr int kTextFirstAchievementHow = 79;
inline constexpr int kTextGraphicsHigh = 94;
inline constexpr int kTextGraphicsLow = 95;
inline constexpr int kTextReplay = 96;
inline constexpr int kTextSave = 97;
inline constexpr int kTextSaved = 98;
inline constexpr int kTextSaveFailed = 99;
inline constexpr int kTextBack5s = 100;
inline constexpr int kTextCameraFollow = 101;
inline constexpr int kTextCameraAbove = 102;
inline constexpr int kTextCameraChase = 103;
inline constexpr int kTextReplays = 104;
inline constexpr int kTextNoReplays = 105;
inline constexpr int kTextUnreadable = 106;
inline constexpr int kTextOtherVersion = 107;
inline constexpr int kTextOtherContent = 108;
inline constexpr int kTextWatch = 109;
inline constexpr int kTextDelete = 110;
}  // namespace content
