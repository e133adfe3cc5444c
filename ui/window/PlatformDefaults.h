// What the window asks of the system's platform before the application object exists.
#pragma once

namespace tunewise::ui {

// Sets the platform's defaults for this system, each only where the environment chose nothing.
// On Windows the window draws its text with the FreeType engine it carries, so that text looks
// the same on every Windows (and under Wine, whose GDI text drew no text in line edits).
void SetPlatformDefaults();

}  // namespace tunewise::ui
