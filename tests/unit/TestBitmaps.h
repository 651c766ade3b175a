#pragma once
// Bitmaps that only the unit tests carry.

// Three 16 x 16 pictures side by side, black at each one's left edge.
#define IDB_TEST_FEATURE_STRIP 60200
