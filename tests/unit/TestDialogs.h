#pragma once
// Dialog templates that only the unit tests carry.

#define IDD_TEST_DIALOG 60100
#define IDD_TEST_PAGE_ONE 60101
#define IDD_TEST_PAGE_TWO 60102

#define IDC_TEST_EDIT 100
#define IDC_TEST_BUTTON 101
#define IDC_TEST_LABEL 102
