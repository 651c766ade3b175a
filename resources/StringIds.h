#pragma once
// Ids of the string tables. The error-report formats and the installation run's
// own messages exist in the English table only.

// The bootstrapper's texts.
#define IDS_ARCHIVE_CORRUPTED 129
#define IDS_ARCHIVE_UNSUPPORTED_VERSION 130
#define IDS_INSTALLER_NOT_STARTED 131
#define IDS_READ_ERROR 132
#define IDS_EXTRACTION_ERROR 133
#define IDS_INSTALLER_TOO_OLD 135
#define IDS_CHECKING_INTEGRITY 138
#define IDS_OPTIONS_CAPTION 140
#define IDS_USAGE 144
#define IDS_SETUP_TITLE 161
#define IDS_EXTRACTING_ARCHIVE 200
#define IDS_EXTRACTING_FILE 201
#define IDS_ANOTHER_INSTANCE 204
#define IDS_UNPACKING_FILE 218
#define IDS_NOT_ENOUGH_SPACE 219
#define IDS_PREPARING 220

#define IDS_INVALID_COMMAND_LINE 10130
#define IDS_UNABLE_TO_INIT_APPLICATION 10131
#define IDS_INTERNAL_ERROR 10132
#define IDS_WINDOWS_TOO_OLD 10133
// The caption of an installer error box when the package names no product.
#define IDS_INSTALLER_CAPTION 10134

#define IDS_REPORT_COMPOSE_FAILED 65001
#define IDS_REPORT_EXCEPTION 65003
#define IDS_REPORT_WIN32_ERROR 65005
#define IDS_REPORT_STD_EXCEPTION 65007

// Shown by the parts of the program that are not built yet.
#define IDS_ENGINE_NOT_BUILT 65101

#define IDI_SETUP 128

// The bootstrapper's dialogs and their controls.
#define IDD_PREPARING 201
#define IDD_PROGRESS 216
#define IDC_PREPARING_TEXT 1001
#define IDC_PROGRESS_PATH 1034
#define IDC_PROGRESS_BAR 1035
