#pragma once
// The object tags the scripts look for. A tag is an exact, case-sensitive string, so a misspelt one
// silently finds nothing.

inline constexpr char kTagPlayer[] = "Player";
inline constexpr char kTagEnemy[] = "Enemy";            // police and enemy cars
inline constexpr char kTagEnemyArmor[] = "EnemyArmor";  // the police armour volumes
inline constexpr char kTagBullet[] = "Bullet";
inline constexpr char kTagGameController[] = "GameController";
inline constexpr char kTagMoveStick[] = "MoveStick";
inline constexpr char kTagShootStick[] = "ShootStick";
inline constexpr char kTagLanguage[] = "Language";  // the object holding the text table
inline constexpr char kTagTexts[] = "Texts";        // labels that follow the language buttons
/// The engine gives every new object this tag and finds the main camera by the next one.
inline constexpr char kTagUntagged[] = "Untagged";
inline constexpr char kTagMainCamera[] = "MainCamera";
