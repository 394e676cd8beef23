// What tests may change in the operating-system layer; the program never
// calls these.
#pragma once

#include "platform/platform.h"

namespace platform {

// Makes the layer take a standard handle for another type than the one it
// recorded at start-up (a terminal where the test has a file, say).
void setStandardHandleTypeForTest(int handle, HandleType type);

}  // namespace platform
