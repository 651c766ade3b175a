#include "session/ui/DialogAttributes.h"

#include "core/Text.h"
#include "session/msi/MsiSession.h"

namespace {

std::vector<RowValues> DialogRows(MsiSession& session, const std::wstring& dialog)
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session.Query(L"Dialog", {L"Attributes"}, {}, L"`Dialog` = ?", {dialog}, collector);
    return rows;
}

}  // namespace

int ReadDialogAttributes(MsiSession& session, const std::wstring& dialog)
{
    const std::vector<RowValues> rows = DialogRows(session, dialog);
    return rows.empty() ? 0 : StringToInt(rows.front().front());
}

bool DialogExists(MsiSession& session, const std::wstring& dialog)
{
    return !DialogRows(session, dialog).empty();
}
