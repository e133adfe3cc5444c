#include "ui/window/PlatformDefaults.h"

namespace tunewise::ui {

void SetPlatformDefaults() {
    // The desktop's own platform and its text engine are what the window wants here.
}

}  // namespace tunewise::ui
