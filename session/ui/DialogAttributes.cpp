/*
 * Looks the dialog up by name with a parameterised query and converts the first field found to a
 * number.
 */
#include "session/ui/DialogAttributes.h"

#include "core/Text.h"
#include "session/msi/MsiSession.h"

int ReadDialogAttributes(MsiSession& session, const std::wstring& dialog)
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session.Query(L"Dialog", {L"Attributes"}, {}, L"`Dialog` = ?", {dialog}, collector);
    return rows.empty() ? 0 : StringToInt(rows.front().front());
}
