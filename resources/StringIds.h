#pragma once
// Ids of the string tables. The error-report formats and the installation run's
// own messages exist in the English table only.

// The bootstrapper's texts.
#define IDS_ARCHIVE_CORRUPTED 129
#define IDS_ARCHIVE_UNSUPPORTED_VERSION 130
#define IDS_INSTALLER_NOT_STARTED 131
#define IDS_READ_ERROR 132
#define IDS_EXTRACTION_ERROR 133
#define IDS_SETUP_TITLE 161
#define IDS_EXTRACTING_ARCHIVE 200
#define IDS_EXTRACTING_FILE 201
#define IDS_UNPACKING_FILE 218
#define IDS_NOT_ENOUGH_SPACE 219
#define IDS_PREPARING 220
#define IDS_INSTALL_LOCATION 229
#define IDS_PRODUCT_NAME 230
#define IDS_UPGRADE_ALL_INSTANCES 233
#define IDS_MULTIPLE_INSTANCES 234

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
#define IDS_BOOTSTRAPPER_NOT_BUILT 65100
#define IDS_ENGINE_NOT_BUILT 65101

#define IDI_SETUP 128

// The bootstrapper's dialogs and their controls.
#define IDD_PREPARING 201
#define IDD_PROGRESS 216
#define IDD_LANGUAGE 217
#define IDD_INSTANCES 223
#define IDC_PREPARING_TEXT 1001
#define IDC_PROGRESS_PATH 1034
#define IDC_PROGRESS_BAR 1035
#define IDC_LANGUAGE_LIST 1042
#define IDC_DIALOG_ICON 1044
#define IDC_INSTANCE_LIST 1056
#define IDC_NEW_INSTANCE 1057
#define IDC_EXISTING_INSTANCE 1058
#define IDC_INSTANCE_TEXT 1060
