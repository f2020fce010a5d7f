#pragma once
// The preference store's keys. Players' coins, cars and records sit under these exact strings, so
// a key is never renamed; a misspelt one would silently read 0.
#include <string>

inline constexpr char kKeyGameOpen[] = "GameOpen";          // how often the game was started
inline constexpr char kKeyGameVolume[] = "GameVolume";      // 1 sound on, 0 off
inline constexpr char kKeyPlayerSelect[] = "PlayerSelect";  // the garage index of the chosen car
inline constexpr char kKeyCoinNumber[] = "CoinNumber";
inline constexpr char kKeyGameType[] = "GameType";        // 0 Search and Destroy, 1 Survival
inline constexpr char kKeyGameStart[] = "GameStart";      // games started; the first shows the tutorial
inline constexpr char kKeyGameScore[] = "GameScore";      // best Search and Destroy score
inline constexpr char kKeyTimeRecord[] = "TimeRecord";    // longest Survival, in seconds
inline constexpr char kKeyLanguage[] = "Language";        // index into the text table's languages
inline constexpr char kKeyLanguageSet[] = "LanguageSet";  // 1 once the location lookup was tried
inline constexpr char kKeyGraphics[] = "Graphics";        // 0 High, 1 Low; missing reads as High
inline constexpr char kKeyCarPrefix[] = "car_num_";

/// 1 once the garage's car `car` is bought.
inline std::string CarKey(int car) { return kKeyCarPrefix + std::to_string(car); }
