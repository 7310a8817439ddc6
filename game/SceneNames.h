#pragma once

// The scene-object names and tags through which components find each other. Every
// lookup by name in the game goes through the runtime's FindComponent / RequireComponent
// with one of these, so a name is written once.
namespace scene_names {

// Named by the game's design; other components rely on them.
inline constexpr const char* GameManager = "GameManager";  // GameManager, StageManager, EventController
inline constexpr const char* GameData = "GameData";        // Data, VIBRATE
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* ForVideo = "ForVideo";        // the record-mode pointer image
inline constexpr const char* SKIP = "SKIP";                // the skip control
inline constexpr const char* ForDisplayTest = "forDisplayTest";  // the safe-area preview rig

// Tags.
inline constexpr const char* CardTag = "Card";
inline constexpr const char* BackgroundCameraTag = "BackgroundCamera";

// The scene's own objects that tools and the dump look up.
inline constexpr const char* Restart = "Restart";
inline constexpr const char* ClearPanel = "ClearPanel";
inline constexpr const char* SafeArea = "SafeArea";
inline constexpr const char* Hint = "Hint";
inline constexpr const char* Undo = "Undo";
inline constexpr const char* RuleLine = "RuleLine";
inline constexpr const char* TableEnd = "TableEnd";
inline constexpr const char* Daily = "Daily";
inline constexpr const char* Orientation = "Orientation";  // OrientationLayout: upright or sideways

}  // namespace scene_names
