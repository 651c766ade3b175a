#pragma once
// Strings that only the unit tests carry.

#define IDS_TEST_LONG_TEXT 60000
#define IDR_TEST_RTF 60001
#define IDR_TEST_MISSING 60002
