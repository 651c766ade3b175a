#include "dialogs/ControlFactory.h"

#include "dialogs/DialogControl.h"

namespace {

// In the order the types are matched. Each class takes its place here as it
// is built.
constexpr ControlType kControlTypes[] = {
    {L"Text", nullptr},
    {L"Edit", nullptr},
    {L"PushButton", nullptr},
    {L"CommandLinkButton", nullptr},
    {L"CheckBox", nullptr},
    {L"RadioButtonGroup", nullptr},
    {L"GroupBox", nullptr},
    {L"PathEdit", nullptr},
    {L"MaskedEdit", nullptr},
    {L"ScrollableText", nullptr},
    {L"Bitmap", nullptr},
    {L"Icon", nullptr},
    {L"Line", nullptr},
    {L"Billboard", nullptr},
    {L"ComboBox", nullptr},
    {L"ListBox", nullptr},
    {L"ListView", nullptr},
    {L"CheckList", nullptr},
    {L"DirectoryList", nullptr},
    {L"VolumeCostList", nullptr},
    {L"DirectoryCombo", nullptr},
    {L"VolumeSelectCombo", nullptr},
    {L"SelectionTree", nullptr},
    {L"QuickSelectionTree", nullptr},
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
