#pragma once
// Strings that only the setup UI probe carries.

#define IDS_PROBE_CHECKING 60010
