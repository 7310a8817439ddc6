#pragma once

// Host of the configuration server, a setting of the build. Empty: the build knows no
// server, and no version query is sent unless a base address is given at run time.
#ifndef TESSORA_CONFIG_HOST
#define TESSORA_CONFIG_HOST ""
#endif
