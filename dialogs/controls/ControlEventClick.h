#pragma once
// What a click on a push button, command link or check box runs: the
// control's `ControlEvent` rows, on the control-event worker. Nothing runs
// while another run is active.

class ControlRecord;
class DialogServices;

void RunControlEvents(DialogServices& services, const ControlRecord* record);
