#pragma once
// The end of an execute phase as the UI process hears it: "CLOSE" over the
// pipe that process serves. The pipe's full conversation belongs to the pipe
// channel; this is the one message an execute phase sends when it ends before
// its first installer message.

#include <string>

// The UI process is named by its decimal process id. Sends "CLOSE" and waits
// for the reply, which ends when the UI process closes its end; nothing
// happens when the pipe cannot be opened.
void SendCloseToUiProcess(const std::wstring& uiProcessId);
