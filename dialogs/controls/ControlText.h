#pragma once
// A control's texts after formatting: the display text with its leading
// text-style prefix ("{\Name}" or "{&Name}") and number prefixes ("{80}")
// taken off, the note of a command link, or the name of an image.

#include <string>
#include <vector>

class DialogControl;
class MsiSession;

struct ControlText {
    ControlText(MsiSession& session, DialogControl& owner) : session(session), owner(owner) {}

    MsiSession& session;
    DialogControl& owner;
    std::wstring text;
    std::wstring note;
    std::wstring styleName;
    std::wstring imageName;
    std::vector<int> numbers;
};

// From the owner's text column. False when it is empty or formats to nothing.
// A number prefix that is not a number empties the text.
bool ParseControlText(ControlText& text);
// From the owner's data column, into the note; only a style prefix is taken off.
bool ParseNoteText(ControlText& text);
