#pragma once
// Strings that only the unit tests carry.

#define IDS_TEST_LONG_TEXT 60000
