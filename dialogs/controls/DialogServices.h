#pragma once
// What a dialog window offers the controls on it.

#include <windows.h>

class EventBus;
class MsiSession;
class TextStyleCache;

class DialogServices {
public:
    virtual HWND GetHwnd() = 0;
    virtual MsiSession& GetSession() = 0;
    virtual EventBus& GetEventBus() = 0;
    virtual TextStyleCache& GetTextStyles() = 0;
    // While a control-event run is under way.
    virtual bool IsBusy() = 0;

protected:
    ~DialogServices() = default;
};
