#include "dialogs/controls/RadioButtonControl.h"

int RadioButtonControl::GetAttributes()
{
    DialogControl* group = GetContainer();
    return group ? group->GetAttributes() : ButtonControlBase::GetAttributes();
}

int RadioButtonControl::GetExtAttributes()
{
    DialogControl* group = GetContainer();
    return group ? group->GetExtAttributes() : ButtonControlBase::GetExtAttributes();
}

void RadioButtonControl::OnClick()
{
    if (DialogControl* group = GetContainer())
        group->OnChildClicked(*this, 0);
}
