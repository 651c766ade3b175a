/*
 * Holds the fixed table that links event names to the numeric ids of the bus. The bus reads it
 * once per EventBus object, in the constructor, and copies the names into its own map; later
 * lookups go to that map and not to this array. An id without a row here could still be published
 * and subscribed to by number, but could not be found by name.
 */
#include "session/events/EventNameTable.h"

using namespace EventId;

namespace {

// Each row pairs a name with the constant of the same spelling. Row order does not matter, as the
// rows end up in a hash map; if a name were repeated, the first row would win. Matching is exact,
// so "Reset" finds 2011 and "reset" finds nothing. The strings are what package tables refer to,
// so changing one breaks the rows that use it.
constexpr EventName kEventNames[] = {
    {L"EndDialog", EndDialog},
    {L"NewDialog", NewDialog},
    {L"SpawnDialog", SpawnDialog},
    {L"SpawnWaitDialog", SpawnWaitDialog},
    {L"Remove", Remove},
    {L"ReinstallMode", ReinstallMode},
    {L"Reinstall", Reinstall},
    {L"SelectionDescription", SelectionDescription},
    {L"DoAction", DoAction},
    {L"SetTargetPath", SetTargetPath},
    {L"SetInstallLevel", SetInstallLevel},
    {L"Reset", Reset},
    {L"EnableRollback", EnableRollback},
    {L"CheckExistingTargetPath", CheckExistingTargetPath},
    {L"CheckTargetPath", CheckTargetPath},
    {L"RMShutdownAndRestart", RMShutdownAndRestart},
    {L"TimeRemaining", TimeRemaining},
    {L"ShowDialog", ShowDialog},
    {L"SetProgress", SetProgress},
    {L"ActionText", ActionText},
    {L"ActionData", ActionData},
    {L"SelectionSize", SelectionSize},
    {L"SelectionPath", SelectionPath},
    {L"SelectionAction", SelectionAction},
    {L"SelectionNoItems", SelectionNoItems},
    {L"SelectionBrowse", SelectionBrowse},
    {L"QmCreateSpawnDialog", QmCreateSpawnDialog},
    {L"QmCreateModalDialog", QmCreateModalDialog},
    {L"QmUiReady", QmUiReady},
    {L"QmDdxLoad", QmDdxLoad},
    {L"QmDdxSave", QmDdxSave},
    {L"SetProperty", SetProperty},
    {L"QmPropertyChanged", QmPropertyChanged},
    {L"QmDialogCreated", QmDialogCreated},
    {L"QmResetProgress", QmResetProgress},
    {L"QmActionInfo", QmActionInfo},
    {L"QmProgressReport", QmProgressReport},
    {L"QmProgressAddition", QmProgressAddition},
    {L"QmPostAction", QmPostAction},
    {L"QmStopUI", QmStopUI},
    {L"QmSetFeatureState", QmSetFeatureState},
    {L"QmStopINST", QmStopINST},
    {L"QmCommonLanguage", QmCommonLanguage},
    {L"QmCancelShow", QmCancelShow},
    {L"QmDestroyModal", QmDestroyModal},
    {L"QmDialogEnding", QmDialogEnding},
    {L"QmBrowseDialog", QmBrowseDialog},
    {L"QmShowMsiError", QmShowMsiError},
    {L"QmSchPostAction", QmSchPostAction},
    {L"QmMsgBox", QmMsgBox},
    {L"QmSetWIRetCode", QmSetWIRetCode},
    {L"QmEventNoStackHwnd", QmEventNoStackHwnd},
    {L"QmEventNoHwnd", QmEventNoHwnd},
    {L"QmDdxSaveTop", QmDdxSaveTop},
    {L"QmDdxLoadTop", QmDdxLoadTop},
    {L"QmDlgReset", QmDlgReset},
    {L"QmStartPublishing", QmStartPublishing},
    {L"QmStopPublishing", QmStopPublishing},
    {L"QmIsFinalDialog", QmIsFinalDialog},
    {L"QmIsElevationReq", QmIsElevationReq},
    {L"QmSetPostActionRet", QmSetPostActionRet},
};

}  // namespace

// The span refers to a constant array with static lifetime, so callers may keep it. Its length
// comes from the array, and an added row needs no count changed.
std::span<const EventName> EventNameTable()
{
    return kEventNames;
}
