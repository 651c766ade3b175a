/*
 * Reads the radio button rows of a property into a vector through a small sink, and supplies the
 * parts of a button's record that its row does not hold, such as its type and its empty data.
 */
#include "dialogs/records/RadioButtonRecord.h"

#include "core/Text.h"
#include "dialogs/records/InstallerUnits.h"
#include "session/msi/MsiSession.h"

namespace {

// The getters return references, so these strings need static lifetime.
const std::wstring kRadioButtonType = L"RadioButton";
const std::wstring kNoData;

class RadioButtonSink final : public TableRowSink {
public:
    explicit RadioButtonSink(std::vector<RadioButtonRow>& rows) : rows_(rows) {}

    bool OnRow(const RowValues& row) override
    {
        // The indexes follow the column list in LoadRadioButtonRows. Order is row[1]; it serves
        // the sorting and is not stored.
        rows_.push_back(RadioButtonRow{row[0], row[2], StringToInt(row[3]), StringToInt(row[4]),
                                       StringToInt(row[5]), StringToInt(row[6]), row[7], row[8]});
        return true;
    }

private:
    std::vector<RadioButtonRow>& rows_;
};

}  // namespace

const std::wstring& RadioButtonRecord::GetType() const
{
    return kRadioButtonType;
}

RECT RadioButtonRecord::GetRect() const
{
    return UnitRectToPixels(row.x, row.y, row.width, row.height);
}

const std::wstring& RadioButtonRecord::GetData() const
{
    return kNoData;
}

std::vector<RadioButtonRow> LoadRadioButtonRows(MsiSession& session, const std::wstring& property)
{
    std::vector<RadioButtonRow> rows;
    // The sink keeps a reference to rows, so the vector must be declared before it and outlive it.
    RadioButtonSink sink(rows);
    session.Query(L"RadioButton",
                  {L"Property", L"Order", L"Value", L"X", L"Y", L"Width", L"Height", L"Text", L"Help"}, {L"Order"},
                  L"`Property` = ?", {property}, sink);
    return rows;
}
