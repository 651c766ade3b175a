/*
 * Defines the numbers that key the bus's listener map, the row type that gives them names, and the
 * id lists listener classes subscribe with. A name is turned into an id first; publishing and
 * subscribing then use the id alone. The ids lie in three ranges, from 2001, 3001 and 5001, and no
 * number is used twice. No id stands in more than one of the lists.
 */
#pragma once
// The events of the bus: their ids, the names the package's ControlEvent and
// EventMapping tables use for them, and the fixed subscription lists of the
// session's listener classes.

#include <span>
#include <string_view>

namespace EventId {
// Standard control events.
constexpr int EndDialog = 2001;
constexpr int NewDialog = 2002;
constexpr int SpawnDialog = 2003;
constexpr int Remove = 2004;
constexpr int ReinstallMode = 2005;
constexpr int Reinstall = 2006;
constexpr int SelectionDescription = 2007;
constexpr int DoAction = 2008;
constexpr int SetTargetPath = 2009;
constexpr int SetInstallLevel = 2010;
constexpr int Reset = 2011;
constexpr int SpawnWaitDialog = 2012;
constexpr int EnableRollback = 2013;
constexpr int CheckExistingTargetPath = 2014;
constexpr int SelectionPath = 2015;
constexpr int SelectionNoItems = 2016;
// The numbers need not be consecutive, since they serve only as keys; 2017 has no event here.
constexpr int SelectionAction = 2018;
constexpr int SelectionSize = 2019;
constexpr int SelectionBrowse = 2020;
constexpr int CheckTargetPath = 2021;
constexpr int RMShutdownAndRestart = 2022;
constexpr int TimeRemaining = 2023;
// Requests of the installer engine.
constexpr int ShowDialog = 3001;
// ExpandEventId replaces this id with QmResetProgress and QmProgressReport, 5008 and 5010.
constexpr int SetProgress = 3002;
constexpr int ActionText = 3003;
constexpr int ActionData = 3004;
// The program's own events.
constexpr int QmCreateSpawnDialog = 5001;
constexpr int QmCreateModalDialog = 5002;
constexpr int QmUiReady = 5003;
constexpr int QmDdxSave = 5004;
// Also the result for a name in square brackets, which ResolveEventName handles before it looks in
// the name map.
constexpr int SetProperty = 5005;
constexpr int QmDialogCreated = 5006;
constexpr int QmDdxLoad = 5007;
constexpr int QmResetProgress = 5008;
constexpr int QmActionInfo = 5009;
constexpr int QmProgressReport = 5010;
constexpr int QmProgressAddition = 5011;
constexpr int QmPropertyChanged = 5012;
constexpr int QmPostAction = 5014;
constexpr int QmStopUI = 5015;
constexpr int QmSetFeatureState = 5016;
constexpr int QmStopINST = 5018;
constexpr int QmCommonLanguage = 5019;
constexpr int QmCancelShow = 5020;
constexpr int QmDestroyModal = 5021;
constexpr int QmDialogEnding = 5022;
constexpr int QmBrowseDialog = 5023;
constexpr int QmShowMsiError = 5024;
constexpr int QmSchPostAction = 5025;
constexpr int QmMsgBox = 5026;
constexpr int QmSetWIRetCode = 5027;
constexpr int QmEventNoStackHwnd = 5028;
constexpr int QmEventNoHwnd = 5029;
constexpr int QmDdxSaveTop = 5030;
constexpr int QmDdxLoadTop = 5031;
constexpr int QmDlgReset = 5032;
constexpr int QmStartPublishing = 5033;
constexpr int QmStopPublishing = 5034;
constexpr int QmIsFinalDialog = 5035;
constexpr int QmIsElevationReq = 5036;
constexpr int QmSetPostActionRet = 5037;
}  // namespace EventId

// One row of the name table.
struct EventName {
    // A view that owns no characters, so it must refer to text that outlives the row, such as a
    // string literal.
    std::wstring_view name;
    int id;
};

// One row for each id above; a new event needs both its constant and a row to be found by name.
std::span<const EventName> EventNameTable();

// The ids each listener class of the session subscribes to, in this order.
inline constexpr int kExternalUiHandlerEvents[] = {
    EventId::NewDialog,         EventId::EndDialog,       EventId::SpawnDialog,
    EventId::SpawnWaitDialog,   EventId::QmDialogCreated, EventId::DoAction,
    EventId::Reset,             EventId::EnableRollback,  EventId::CheckTargetPath,
    EventId::CheckExistingTargetPath, EventId::QmSetFeatureState, EventId::SetInstallLevel,
    EventId::QmSchPostAction,   EventId::QmSetWIRetCode,  EventId::QmDdxSaveTop,
    EventId::QmDdxLoadTop,      EventId::QmEventNoHwnd,   EventId::RMShutdownAndRestart,
    EventId::QmSetPostActionRet,
};
// SetProperty is in this list, so a "[NAME]" event published under its resolved id reaches this
// listener class.
inline constexpr int kSessionEventHandlerEvents[] = {
    EventId::Remove, EventId::SetProperty, EventId::ReinstallMode, EventId::Reinstall, EventId::SetTargetPath,
};
// All four are the program's own events, numbered from 5001 up.
inline constexpr int kSequenceRunnerEvents[] = {
    EventId::QmPostAction, EventId::QmStopINST, EventId::QmIsFinalDialog, EventId::QmIsElevationReq,
};
// ShowDialog is the only engine request in the four lists; the other ids here are the program's
// own.
inline constexpr int kUiThreadControllerEvents[] = {
    EventId::QmUiReady, EventId::ShowDialog, EventId::QmBrowseDialog,
    EventId::QmCreateSpawnDialog, EventId::QmStopUI, EventId::QmCancelShow,
};
