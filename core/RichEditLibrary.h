#pragma once
// RichEdit 2.0, loaded from the system folder the first time a RichEdit
// control is about to be made and kept until the process ends: most runs show
// none, and loading it costs a run's start-up time.

// False when it does not load; RichEdit controls then fail to be created.
bool LoadRichEdit() noexcept;
