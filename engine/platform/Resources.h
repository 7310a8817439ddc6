#pragma once
#include <string>
#include <string_view>

namespace eng {

// Resource texts by name. A name is given without extension ("LevelDesign"); the
// file is looked up in the resource folder as NAME.csv, NAME.txt, NAME.json or NAME.
class Resources {
 public:
  // The folder: --resources, else "resources" next to the executable, else the
  // working directory's "resources".
  static void SetRoot(std::string dir);
  static const std::string& Root();
  // Throws PlatformError naming the resource when it does not exist or cannot be read.
  static std::string LoadText(std::string_view name);
  static bool Exists(std::string_view name);
};

}  // namespace eng
