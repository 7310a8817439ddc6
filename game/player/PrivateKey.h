#pragma once

// The save cipher's pass string as the build sets it (CMake cache TESSORA_PRIVATE_KEY,
// passed as a compile definition). The environment variable of the same name
// overrides it at run time.
#ifndef TESSORA_PRIVATE_KEY
#define TESSORA_PRIVATE_KEY "mbe7vqrah3pt4zeyc8umiba5hogx2vepuqa6tabenirohym"
#endif
