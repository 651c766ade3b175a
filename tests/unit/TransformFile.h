#pragma once
// Transforms of the `Property` table, written for the tests in the installer's
// transform format. Wine's installer cannot generate transforms
// (MsiDatabaseGenerateTransform is not implemented there), so the file is
// written here: a structured storage of the transform class with its own
// string pool and one row-wise stream for the table.

#include <string>
#include <vector>

struct PropertyChange {
    std::wstring name;
    std::wstring value;
    // A new row; otherwise the value of the row with that name changes.
    bool insert = false;
};

// Names and values are plain ASCII. False when the file cannot be written.
bool WritePropertyTransform(const std::wstring& path, const std::vector<PropertyChange>& changes);
