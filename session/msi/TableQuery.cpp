/*
 * Builds one SELECT, runs it as a Windows Installer view and copies the result into memory. The
 * steps build on each other: Open sets the database, BuildSelect executes the statement,
 * ReadColumnInfo learns names and types, and FetchRows needs both to read the fields. When one of
 * the first three fails, ok_ is false and the later ones return at once, so callers run them in a
 * row without testing each. Using an object for another table takes Close before Open, because
 * Open leaves old rows and column lists in place.
 */
#include "session/msi/TableQuery.h"

#include "core/PathText.h"
#include "core/PlainFileName.h"
#include "core/Text.h"
#include "session/msi/MsiTexts.h"

#include <algorithm>

namespace {

// Bounds the memory needed to copy a stream to a file, however large the stream is.
constexpr DWORD kStreamPieceSize = 51200;

// A backtick inside a name would end the quoting early, and the rest of the name would be read as
// SQL.
bool IsQuotableName(const std::wstring& name)
{
    return !name.empty() && name.find(L'`') == std::wstring::npos;
}

std::wstring QuotedNames(const std::vector<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names) {
        if (!text.empty())
            text += L',';
        text += L'`' + name + L'`';
    }
    return text;
}

std::wstring ReadRecordString(MSIHANDLE record, unsigned field)
{
    return ReadMsiText([&](wchar_t* buffer, DWORD* length) {
        return Msi().MsiRecordGetStringW(record, field, buffer, length);
    });
}

// An empty handle means either no parameters or a failure; OpenAndExecute tells the two apart by
// looking at the parameters again.
UniqueMsiHandle MakeParameterRecord(const QueryParameters& parameters)
{
    if (parameters.empty())
        return {};
    UniqueMsiHandle record(Msi().MsiCreateRecord(static_cast<unsigned>(parameters.size())));
    if (!record)
        return {};
    for (unsigned i = 0; i < parameters.size(); ++i)
        if (Msi().MsiRecordSetStringW(record.Get(), i + 1, parameters[i].c_str()) != ERROR_SUCCESS)
            return {};
    return record;
}

// Streams of `Binary` rows go into the sink's folder under their row's name;
// a name that is not a plain file name is skipped, and so is every stream
// when the sink has no folder.
class BinaryFolderTarget final : public StreamFileTarget {
public:
    explicit BinaryFolderTarget(BinaryExtractSink& sink) : sink_(sink) {}

    std::wstring PathFor(const TableRow& rowSoFar) override
    {
        // Fields are read in column order, so the name is known here only if its column comes
        // before the stream's.
        std::wstring name = GetMapValue(rowSoFar, L"Name");
        // The folder is asked for again with each stream, so the sink may change it between rows.
        std::wstring path = sink_.CurrentFolder();
        if (!IsPlainFileName(name) || path.empty())
            return {};
        JoinPath(path, name);
        return path;
    }

    void Written(const TableRow& rowSoFar, const std::wstring& path) override
    {
        sink_.OnExtracted(GetMapValue(rowSoFar, L"Name"), path);
    }

private:
    BinaryExtractSink& sink_;
};

}  // namespace

TableQuery::TableQuery(MSIHANDLE install, std::wstring table, UniqueMsiHandle database)
{
    Open(install, std::move(table), std::move(database));
}

void TableQuery::Open(MSIHANDLE install, std::wstring table, UniqueMsiHandle database)
{
    tableName_ = std::move(table);
    view_.Reset();
    record_.Reset();
    sql_.clear();
    // An install handle wins over a given database. With neither, the one already held is kept,
    // which is how GetUIText and ExtractBinaryStreams go on with the constructor's database.
    if (install)
        database_.Reset(Msi().MsiGetActiveDatabase(install));
    else if (database)
        database_ = std::move(database);
    // Judged anew on each Open, so a failed query does not block the next one on the same
    // database.
    ok_ = static_cast<bool>(database_);
}

void TableQuery::Close()
{
    // The database is left open, since the methods that call Close reopen another table on it.
    columnNames_.clear();
    columnTypes_.clear();
    rows_.clear();
    blobs_.clear();
    record_.Reset();
    if (view_)
        Msi().MsiViewClose(view_.Get());
    view_.Reset();
}

bool TableQuery::BuildSelect(const std::vector<std::wstring>& columns, const std::vector<std::wstring>& order,
                             std::wstring_view where, const QueryParameters& parameters)
{
    if (!ok_)
        return false;
    if (!IsQuotableName(tableName_) || !std::all_of(columns.begin(), columns.end(), IsQuotableName) ||
        !std::all_of(order.begin(), order.end(), IsQuotableName))
        return ok_ = false;
    // No columns, table UIText and the where text of GetUIText give: SELECT * FROM `UIText` WHERE
    // `Key` = ?
    sql_ = L"SELECT " + (columns.empty() ? std::wstring(L"*") : QuotedNames(columns));
    sql_ += L" FROM `" + tableName_ + L'`';
    if (!where.empty())
        sql_.append(L" WHERE ").append(where);
    if (!order.empty())
        sql_ += L" ORDER BY " + QuotedNames(order);
    if (view_)
        Msi().MsiViewClose(view_.Get());
    view_.Reset();
    return ok_ = OpenAndExecute(parameters);
}

bool TableQuery::OpenAndExecute(const QueryParameters& parameters)
{
    MSIHANDLE view = 0;
    if (Msi().MsiDatabaseOpenViewW(database_.Get(), sql_.c_str(), &view) != ERROR_SUCCESS)
        return false;
    view_.Reset(view);
    UniqueMsiHandle parameterRecord = MakeParameterRecord(parameters);
    // With parameters given, an empty record means a value could not be stored, and the statement
    // must not run without it.
    if (!parameters.empty() && !parameterRecord)
        return false;
    return Msi().MsiViewExecute(view_.Get(), parameterRecord.Get()) == ERROR_SUCCESS;
}

bool TableQuery::ReadColumnInfo()
{
    if (!ok_)
        return false;
    MSIHANDLE names = 0;
    if (Msi().MsiViewGetColumnInfo(view_.Get(), MSICOLINFO_NAMES, &names) != ERROR_SUCCESS)
        return ok_ = false;
    record_.Reset(names);
    columnCount_ = Msi().MsiRecordGetFieldCount(record_.Get());
    for (unsigned field = 1; field <= columnCount_; ++field) {
        std::wstring name = ReadRecordString(record_.Get(), field);
        // The names become the keys of each row, so a column without a readable one fails the
        // query.
        if (name.empty())
            return ok_ = false;
        columnNames_.push_back(std::move(name));
    }
    MSIHANDLE types = 0;
    if (Msi().MsiViewGetColumnInfo(view_.Get(), MSICOLINFO_TYPES, &types) != ERROR_SUCCESS)
        return ok_ = false;
    record_.Reset(types);
    for (unsigned field = 1; field <= columnCount_; ++field) {
        // Windows Installer writes a type as a letter and a width, with a capital letter for
        // nullable columns. "S72" and "s72" both become 's' here.
        std::wstring type = ToLower(ReadRecordString(record_.Get(), field));
        // An empty type still gets an entry, because ReadField uses the same index for names and
        // types.
        columnTypes_.push_back(type.empty() ? L'\0' : type[0]);
    }
    record_.Reset();
    return true;
}

void TableQuery::FetchRows(StreamFileTarget* target, std::uint32_t sizeLimit)
{
    if (!ok_)
        return;
    for (;;) {
        record_.Reset();
        MSIHANDLE record = 0;
        // The end of the rows and a fetch error both leave the loop here; rows read so far are
        // kept and ok_ is unchanged.
        if (Msi().MsiViewFetch(view_.Get(), &record) != ERROR_SUCCESS)
            break;
        record_.Reset(record);
        TableRow row;
        for (unsigned field = 1; field <= columnCount_ && ok_; ++field)
            ReadField(row, field, target, sizeLimit);
        // The row whose stream could not be written is dropped; earlier rows stay in rows_.
        if (!ok_)
            break;
        rows_.push_back(std::move(row));
    }
}

void TableQuery::ReadField(TableRow& row, unsigned field, StreamFileTarget* target, std::uint32_t sizeLimit)
{
    const std::wstring& column = columnNames_[field - 1];
    switch (columnTypes_[field - 1]) {
    case L'i': {
        int value = Msi().MsiRecordGetInteger(record_.Get(), field);
        // A null field reads as MSI_NULL_INTEGER and becomes an empty text, so it does not show up
        // as -2147483648.
        row[column] = value == static_cast<int>(MSI_NULL_INTEGER) ? std::wstring() : IntToString(value);
        break;
    }
    case L's':
    case L'l':
        row[column] = ReadRecordString(record_.Get(), field);
        break;
    case L'v':
        // Set before the stream is handled, so the row has this text even when the stream is
        // skipped.
        row[column] = kBinaryDataText;
        ReadStreamField(row, field, target, sizeLimit);
        break;
    default:
        // A column of another type gets no entry, and GetMapValue then gives an empty text for it.
        break;
    }
}

void TableQuery::ReadStreamField(TableRow& row, unsigned field, StreamFileTarget* target, std::uint32_t sizeLimit)
{
    if (!target) {
        // The buffer is added before reading, so a stream that fails to read still takes its place
        // in blobs_.
        blobs_.emplace_back();
        ReadStreamToBuffer(blobs_.back(), record_.Get(), field);
        return;
    }
    // A stream of exactly sizeLimit bytes is still written. A larger one is passed over without
    // clearing ok_, so its row is kept and the fetch goes on.
    if (Msi().MsiRecordDataSize(record_.Get(), field) > sizeLimit)
        return;
    std::wstring path = target->PathFor(row);
    if (path.empty())
        return;
    if (!ReadStreamToFile(record_.Get(), field, path)) {
        ok_ = false;
        return;
    }
    target->Written(row, path);
}

bool TableQuery::Select(const std::vector<std::wstring>& columns, const std::vector<std::wstring>& order,
                        std::wstring_view where, const QueryParameters& parameters)
{
    BuildSelect(columns, order, where, parameters);
    ReadColumnInfo();
    FetchRows(nullptr, kAnyStreamSize);
    return !rows_.empty();
}

std::wstring TableQuery::LastRowValue(const std::wstring& column) const
{
    return rows_.empty() ? std::wstring() : GetMapValue(rows_.back(), column);
}

std::wstring TableQuery::GetError1314Message()
{
    Close();
    Open(0, L"Error");
    Select({}, {}, L"`Error` = 1314");
    return LastRowValue(L"Message");
}

std::wstring TableQuery::GetUIText(const std::wstring& key)
{
    // Close drops the rows of an earlier query; otherwise LastRowValue could return one of them
    // when the key is not found.
    Close();
    Open(0, L"UIText");
    Select({}, {}, L"`Key` = ?", {key});
    return LastRowValue(L"Text");
}

bool TableQuery::ExtractBinaryStreams(BinaryExtractSink& sink, std::uint32_t sizeLimit, std::wstring_view where,
                                      const QueryParameters& parameters)
{
    Close();
    Open(0, L"Binary");
    BuildSelect({}, {}, where, parameters);
    ReadColumnInfo();
    BinaryFolderTarget target(sink);
    FetchRows(&target, sizeLimit);
    // Rows fetched before a failed write remain in rows_, so their presence alone does not show
    // success.
    return ok_ && !rows_.empty();
}

std::wstring LookupTableValue(UniqueMsiHandle database, const std::wstring& table, const std::wstring& keyColumn,
                              const std::wstring& valueColumn, const std::wstring& key)
{
    // This name goes into the where text, which BuildSelect does not check. The table name is
    // checked there, and the value column is merely looked up in the row.
    if (!IsQuotableName(keyColumn))
        return {};
    TableQuery query(0, table, std::move(database));
    query.Select({}, {}, L'`' + keyColumn + L"` = ?", {key});
    return query.Rows().empty() ? std::wstring() : GetMapValue(query.Rows().back(), valueColumn);
}

std::wstring GetMapValue(const TableRow& row, const std::wstring& column)
{
    auto found = row.find(column);
    return found == row.end() ? std::wstring() : found->second;
}

bool ReadStreamToFile(MSIHANDLE record, unsigned field, const std::wstring& path)
{
    const unsigned total = Msi().MsiRecordDataSize(record, field);
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::vector<char> piece(kStreamPieceSize);
    unsigned long long done = 0;
    bool written = true;
    for (;;) {
        // The call replaces size with the number of bytes it read, so it has to be set again for
        // each piece.
        DWORD size = kStreamPieceSize;
        // Success with zero bytes is the end of the stream. A read error leaves the loop the same
        // way and is caught below, because done then falls short of total. A stream of 120000
        // bytes arrives as 51200, 51200 and 17600.
        if (Msi().MsiRecordReadStream(record, field, piece.data(), &size) != ERROR_SUCCESS || size == 0)
            break;
        DWORD wrote = 0;
        if (!::WriteFile(file.Get(), piece.data(), size, &wrote, nullptr) || wrote != size) {
            written = false;
            break;
        }
        done += size;
    }
    // Closed before the deletion below, which would fail on an open handle because the file is not
    // shared for deleting.
    file.Reset();
    if (written && done == total)
        return true;
    ::DeleteFileW(path.c_str());
    return false;
}

unsigned ReadStreamToBuffer(std::vector<char>& bytes, MSIHANDLE record, unsigned field)
{
    DWORD size = 0;
    // Without a buffer the call reports the stream's size and reads nothing.
    if (Msi().MsiRecordReadStream(record, field, nullptr, &size) != ERROR_SUCCESS)
        return ERROR_INSTALL_FAILURE;
    bytes.resize(size);
    // An empty vector may have a null data pointer, which would turn the second call into another
    // size request.
    if (size == 0)
        return 0;
    if (Msi().MsiRecordReadStream(record, field, bytes.data(), &size) != ERROR_SUCCESS)
        return ERROR_INSTALL_FAILURE;
    bytes.resize(size);
    return 0;
}
