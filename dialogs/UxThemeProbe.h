#pragma once
// Whether the visual-styles library loads here; probed once per process.

bool IsUxThemeAvailable();
