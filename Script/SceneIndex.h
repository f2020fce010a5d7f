#pragma once
// The scenes' build indices.

inline constexpr int kSceneStartup = 0;
inline constexpr int kSceneMenu = 1;
/// The play scenes follow each other in game-type order.
inline constexpr int kSceneSearchAndDestroy = 2;
inline constexpr int kSceneSurvival = 3;
