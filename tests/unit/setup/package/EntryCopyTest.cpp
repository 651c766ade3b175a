/*
 * Copies byte ranges out of an open package file and checks the result code of CopyPackageBytes.
 * For each case the source is reopened and the target emptied, so no position or content carries
 * over; after a success the target is compared with the same slice of the source.
 */
#include "setup/package/EntryCopy.h"

#include "setup/package/ExtractionResults.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

namespace {

using EntryCopyTest = WorkFolder;

TEST_F(EntryCopyTest, ACopyThatCannotReadOrWriteEveryByteIsAReadError)
{
    std::string source(150000, '\0');
    // The pattern repeats after 256 bytes, so a copy that starts a few bytes off does not match.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>(i * 7);
    MakeFile(L"package.bin", source);
    struct Case {
        std::uint64_t position;
        std::uint64_t size;
        bool writable;
        int result;
    } cases[] = {
        {0, 150000, true, ExtractionResult::Done},
        {1000, 70000, true, ExtractionResult::Done},
        {149000, 1000, true, ExtractionResult::Done},
        {149000, 1001, true, ExtractionResult::ReadError},
        {150001, 1, true, ExtractionResult::ReadError},
        {0, 150000, false, ExtractionResult::ReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "+" + std::to_string(c.size));
        UniqueFileHandle package(::CreateFileW(At(L"package.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
        MakeFile(L"target.bin", "");
        {
            // A handle opened for reading alone makes the write fail, which is also reported as
            // ReadError.
            UniqueFileHandle target(::CreateFileW(At(L"target.bin").c_str(),
                                                  c.writable ? GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(package && target);
            EXPECT_EQ(CopyPackageBytes(package.Get(), c.position, c.size, target.Get(), nullptr), c.result);
        }
        if (c.result == ExtractionResult::Done) {
            // The target was opened without sharing, so its handle must be closed before this
            // read.
            EXPECT_EQ(ReadWholeFile(At(L"target.bin")), source.substr(c.position, c.size));
        }
    }
}

}  // namespace
