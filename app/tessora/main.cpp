/*
 * Turns the command line into options and runs the game headless or in a window. The run's status
 * is the exit code, a help request ends with 0 and an invalid argument with 2.
 */
#include <iostream>
#include <stdexcept>

#include "app/runner/Host.h"
#include "app/runner/Options.h"
#include "engine/platform/Platform.h"

int main(int argc, char** argv) {
  eng::Platform platform;
  std::string help;
  std::optional<runner::Options> options;
  try {
    options = runner::ParseOptions(argc, argv, help);
    if (!options) {
      std::cout << help;
      return 0;
    }
    // Inside the try as well, so a setting rejected here also ends with status 2.
    runner::ApplyPlatformSettings(*options);
  } catch (const std::invalid_argument& e) {
    std::cerr << "tessora: " << e.what() << "\n";
    return 2;
  }
  const int status = options->headless ? runner::RunHeadless(*options) : runner::RunWindow(*options);
  platform.Shutdown();  // every exit the same way: services flushed, then the web client closed
  return status;
}
