/*
 * Turns the type name of a control into a new control object. A constant table pairs each name
 * with a function that makes the matching class, FindControlType searches it and CreateControl
 * calls the function found. An entry may have a null function: the name is then known, but no
 * object can be made for it.
 */
#include "dialogs/ControlFactory.h"

#include "dialogs/BitmapControl.h"
#include "dialogs/CheckBoxControl.h"
#include "dialogs/CheckListControl.h"
#include "dialogs/ComboBoxControl.h"
#include "dialogs/CommandLinkButtonControl.h"
#include "dialogs/DialogControl.h"
#include "dialogs/EditControl.h"
#include "dialogs/GroupBoxControl.h"
#include "dialogs/HyperlinkControl.h"
#include "dialogs/IconControl.h"
#include "dialogs/LineControl.h"
#include "dialogs/ListBoxControl.h"
#include "dialogs/ListViewControl.h"
#include "dialogs/MaskedEditControl.h"
#include "dialogs/PathEditControl.h"
#include "dialogs/ProgressBarControl.h"
#include "dialogs/PushButtonControl.h"
#include "dialogs/QuickSelectionTreeControl.h"
#include "dialogs/RadioButtonControl.h"
#include "dialogs/RadioButtonGroupControl.h"
#include "dialogs/ScrollableTextControl.h"
#include "dialogs/SelectionTreeControl.h"
#include "dialogs/TextControl.h"
#include "dialogs/VolumeCostListControl.h"
#include "dialogs/VolumeSelectComboControl.h"

namespace {

// Gives every control class a function of one signature returning the base class pointer, so that
// the table can hold them all. A class needs only a constructor that takes the services.
template <class Control>
std::unique_ptr<DialogControl> Make(DialogServices& services)
{
    return std::make_unique<Control>(services);
}

// In the order the types are matched. Each class takes its place here as it
// is built.
constexpr ControlType kControlTypes[] = {
    {L"Text", Make<TextControl>},
    {L"Edit", Make<EditControl>},
    {L"PushButton", Make<PushButtonControl>},
    {L"CommandLinkButton", Make<CommandLinkButtonControl>},
    {L"CheckBox", Make<CheckBoxControl>},
    {L"RadioButtonGroup", Make<RadioButtonGroupControl>},
    {L"GroupBox", Make<GroupBoxControl>},
    {L"PathEdit", Make<PathEditControl>},
    {L"MaskedEdit", Make<MaskedEditControl>},
    {L"ScrollableText", Make<ScrollableTextControl>},
    {L"Bitmap", Make<BitmapControl>},
    {L"Icon", Make<IconControl>},
    {L"Line", Make<LineControl>},
    {L"Billboard", nullptr},
    {L"ComboBox", Make<ComboBoxControl>},
    {L"ListBox", Make<ListBoxControl>},
    {L"ListView", Make<ListViewControl>},
    {L"CheckList", Make<CheckListControl>},
    {L"DirectoryList", nullptr},
    {L"VolumeCostList", Make<VolumeCostListControl>},
    {L"DirectoryCombo", nullptr},
    {L"VolumeSelectCombo", Make<VolumeSelectComboControl>},
    {L"SelectionTree", Make<SelectionTreeControl>},
    {L"QuickSelectionTree", Make<QuickSelectionTreeControl>},
    {L"ProgressBar", Make<ProgressBarControl>},
    {L"Hyperlink", Make<HyperlinkControl>},
    {L"RadioButton", Make<RadioButtonControl>},
};

}  // namespace

// The match is exact, including case: "Text" is found, "text" is not. The result points into the
// static table, so it stays valid for the whole run and must not be deleted.
const ControlType* FindControlType(const std::wstring& name)
{
    for (const ControlType& type : kControlTypes)
        if (name == type.name)
            return &type;
    return nullptr;
}

std::unique_ptr<DialogControl> CreateControl(DialogServices& services, const std::wstring& type)
{
    const ControlType* found = FindControlType(type);
    // Two cases end in null: a name outside the table, and an entry without a function such as
    // "Billboard". A caller that must tell them apart can ask FindControlType, which returns null
    // only for the first.
    if (!found || !found->make)
        return nullptr;
    // The caller owns the new control; the services are passed on by reference.
    return found->make(services);
}
