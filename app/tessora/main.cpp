#include <iostream>
#include <stdexcept>

#include "app/runner/Host.h"
#include "app/runner/Options.h"

int main(int argc, char** argv) {
  std::string help;
  std::optional<runner::Options> options;
  try {
    options = runner::ParseOptions(argc, argv, help);
    if (!options) {
      std::cout << help;
      return 0;
    }
    runner::ApplyPlatformSettings(*options);
  } catch (const std::invalid_argument& e) {
    std::cerr << "tessora: " << e.what() << "\n";
    return 2;
  }
  return options->headless ? runner::RunHeadless(*options) : runner::RunWindow(*options);
}
