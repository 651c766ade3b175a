/*
 * Maps the type name of a control row to a function that builds the matching control class.
 * CreateControl looks the name up in a constant table and calls the entry's function with the
 * dialog's services. Adding a type takes its header and one table entry; the lookup itself needs
 * no change.
 */
#include "dialogs/window/ControlFactory.h"

#include "dialogs/controls/BitmapControl.h"
#include "dialogs/controls/CheckBoxControl.h"
#include "dialogs/controls/CheckListControl.h"
#include "dialogs/controls/ComboBoxControl.h"
#include "dialogs/controls/CommandLinkButtonControl.h"
#include "dialogs/controls/DialogControl.h"
#include "dialogs/controls/EditControl.h"
#include "dialogs/controls/GroupBoxControl.h"
#include "dialogs/controls/HyperlinkControl.h"
#include "dialogs/controls/IconControl.h"
#include "dialogs/controls/LineControl.h"
#include "dialogs/controls/ListBoxControl.h"
#include "dialogs/controls/ListViewControl.h"
#include "dialogs/controls/MaskedEditControl.h"
#include "dialogs/controls/PathEditControl.h"
#include "dialogs/controls/ProgressBarControl.h"
#include "dialogs/controls/PushButtonControl.h"
#include "dialogs/controls/RadioButtonControl.h"
#include "dialogs/controls/RadioButtonGroupControl.h"
#include "dialogs/controls/ScrollableTextControl.h"
#include "dialogs/controls/TextControl.h"
#include "dialogs/controls/VolumeCostListControl.h"
#include "dialogs/controls/VolumeSelectComboControl.h"
#include "dialogs/features/QuickSelectionTreeControl.h"
#include "dialogs/features/SelectionTreeControl.h"

namespace {

// Gives each control class a plain function with the same signature, which is what lets the table
// hold them as pointers. The new object is returned as a pointer to the base class and the caller
// owns it.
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

// The result points into the static table, so it stays valid for the whole run and must not be
// deleted.
const ControlType* FindControlType(const std::wstring& name)
{
    // A linear search that compares whole names, so Text does not match ScrollableText. The first
    // equal entry wins.
    for (const ControlType& type : kControlTypes)
        if (name == type.name)
            return &type;
    return nullptr;
}

std::unique_ptr<DialogControl> CreateControl(DialogServices& services, const std::wstring& type)
{
    const ControlType* found = FindControlType(type);
    // Two cases end here: a name missing from the table, and a known name whose entry has a null
    // function, such as Billboard. A caller that must tell them apart can ask FindControlType,
    // which returns an entry for the second. The order of the tests matters, since found may be
    // null.
    if (!found || !found->make)
        return nullptr;
    return found->make(services);
}
