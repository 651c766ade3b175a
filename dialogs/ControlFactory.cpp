#include "dialogs/ControlFactory.h"

#include "dialogs/CheckListControl.h"
#include "dialogs/ComboBoxControl.h"
#include "dialogs/DialogControl.h"
#include "dialogs/EditControl.h"
#include "dialogs/ListBoxControl.h"
#include "dialogs/ListViewControl.h"
#include "dialogs/MaskedEditControl.h"
#include "dialogs/PathEditControl.h"
#include "dialogs/QuickSelectionTreeControl.h"
#include "dialogs/ScrollableTextControl.h"
#include "dialogs/SelectionTreeControl.h"
#include "dialogs/VolumeSelectComboControl.h"

namespace {

template <class Control>
std::unique_ptr<DialogControl> Make(DialogServices& services)
{
    return std::make_unique<Control>(services);
}

// In the order the types are matched. Each class takes its place here as it
// is built.
constexpr ControlType kControlTypes[] = {
    {L"Text", nullptr},
    {L"Edit", Make<EditControl>},
    {L"PushButton", nullptr},
    {L"CommandLinkButton", nullptr},
    {L"CheckBox", nullptr},
    {L"RadioButtonGroup", nullptr},
    {L"GroupBox", nullptr},
    {L"PathEdit", Make<PathEditControl>},
    {L"MaskedEdit", Make<MaskedEditControl>},
    {L"ScrollableText", Make<ScrollableTextControl>},
    {L"Bitmap", nullptr},
    {L"Icon", nullptr},
    {L"Line", nullptr},
    {L"Billboard", nullptr},
    {L"ComboBox", Make<ComboBoxControl>},
    {L"ListBox", Make<ListBoxControl>},
    {L"ListView", Make<ListViewControl>},
    {L"CheckList", Make<CheckListControl>},
    {L"DirectoryList", nullptr},
    {L"VolumeCostList", nullptr},
    {L"DirectoryCombo", nullptr},
    {L"VolumeSelectCombo", Make<VolumeSelectComboControl>},
    {L"SelectionTree", Make<SelectionTreeControl>},
    {L"QuickSelectionTree", Make<QuickSelectionTreeControl>},
    {L"ProgressBar", nullptr},
    {L"Hyperlink", nullptr},
    {L"RadioButton", nullptr},
};

}  // namespace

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
    if (!found || !found->make)
        return nullptr;
    return found->make(services);
}
