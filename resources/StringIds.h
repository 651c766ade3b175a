#pragma once
// Ids of the string tables. The error-report formats and the installation run's
// own messages exist in the English table only.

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
