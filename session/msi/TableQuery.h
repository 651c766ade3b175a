#pragma once
// Reads the package's tables: one SELECT over a Windows Installer view, every
// row fetched into memory as column name -> text, binary columns read into
// memory or written to files.
//
// Text from outside the program never becomes part of the statement: table and
// column names are the program's own (in backticks; a name holding one fails
// the query), the where text is the program's own with a "?" for each value, and
// the values come in a parameter record.

#include "session/msi/MsiLibrary.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using TableRow = std::map<std::wstring, std::wstring>;
using QueryParameters = std::vector<std::wstring>;

// The value of a column that is not a text.
inline constexpr wchar_t kBinaryDataText[] = L"{Binary Data}";
// A size limit that admits every stream.
constexpr std::uint32_t kAnyStreamSize = 0xFFFFFFFF;

class BinaryExtractSink {
public:
    virtual std::wstring CurrentFolder() = 0;
    // The stream of that name has been written whole to the path.
    virtual void OnExtracted(const std::wstring& name, const std::wstring& path) = 0;

protected:
    ~BinaryExtractSink() = default;
};

// Where the rows' streams go when they are written to files.
class StreamFileTarget {
public:
    // The file for the stream of the row read so far; empty to skip the stream.
    virtual std::wstring PathFor(const TableRow& rowSoFar) = 0;
    virtual void Written(const TableRow& rowSoFar, const std::wstring& path) = 0;

protected:
    ~StreamFileTarget() = default;
};

class TableQuery {
public:
    // With an install handle the query reads the session's active database;
    // otherwise it takes the given database over.
    TableQuery(MSIHANDLE install, std::wstring table, UniqueMsiHandle database = {});

    // With neither an install handle nor a database the previous database stays.
    void Open(MSIHANDLE install, std::wstring table, UniqueMsiHandle database = {});
    void Close();

    // Empty columns select all; empty order and where add nothing.
    bool BuildSelect(const std::vector<std::wstring>& columns, const std::vector<std::wstring>& order,
                     std::wstring_view where, const QueryParameters& parameters);
    bool ReadColumnInfo();
    // Without a target, streams are read into memory; with one, streams up to
    // the size limit are written to its files. A failed write ends the fetch.
    void FetchRows(StreamFileTarget* target, std::uint32_t sizeLimit);
    // True when at least one row was fetched; streams are read into memory.
    bool Select(const std::vector<std::wstring>& columns, const std::vector<std::wstring>& order = {},
                std::wstring_view where = {}, const QueryParameters& parameters = {});

    std::wstring GetError1314Message();
    std::wstring GetUIText(const std::wstring& key);
    // Writes the matching `Binary` streams up to the size limit into the sink's
    // folder. True when at least one row was fetched and no stream failed to
    // be written.
    bool ExtractBinaryStreams(BinaryExtractSink& sink, std::uint32_t sizeLimit, std::wstring_view where = {},
                              const QueryParameters& parameters = {});

    bool Ok() const { return ok_; }
    const std::vector<std::wstring>& ColumnNames() const { return columnNames_; }
    const std::vector<wchar_t>& ColumnTypes() const { return columnTypes_; }
    const std::vector<TableRow>& Rows() const { return rows_; }
    const std::vector<std::vector<char>>& Blobs() const { return blobs_; }
    const std::wstring& Sql() const { return sql_; }

private:
    bool OpenAndExecute(const QueryParameters& parameters);
    void ReadField(TableRow& row, unsigned field, StreamFileTarget* target, std::uint32_t sizeLimit);
    void ReadStreamField(TableRow& row, unsigned field, StreamFileTarget* target, std::uint32_t sizeLimit);
    std::wstring LastRowValue(const std::wstring& column) const;

    std::vector<std::wstring> columnNames_;
    std::vector<wchar_t> columnTypes_;
    std::wstring tableName_;
    unsigned columnCount_ = 0;
    std::vector<TableRow> rows_;
    std::vector<std::vector<char>> blobs_;
    std::wstring sql_;
    UniqueMsiHandle database_;
    UniqueMsiHandle view_;
    UniqueMsiHandle record_;
    bool ok_ = false;
};

// The value column of the row whose key column holds the key; "" when none.
// The query takes the database over and closes it.
std::wstring LookupTableValue(UniqueMsiHandle database, const std::wstring& table, const std::wstring& keyColumn,
                              const std::wstring& valueColumn, const std::wstring& key);

std::wstring GetMapValue(const TableRow& row, const std::wstring& column);

// Writes the stream of the field to the file in pieces; true when every byte
// was written. A file left incomplete is deleted.
bool ReadStreamToFile(MSIHANDLE record, unsigned field, const std::wstring& path);
// 0, or ERROR_INSTALL_FAILURE when the stream cannot be read.
unsigned ReadStreamToBuffer(std::vector<char>& bytes, MSIHANDLE record, unsigned field);
