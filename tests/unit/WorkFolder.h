/*
 * Gives each test its own folder on disk, made in the constructor and emptied and removed in the
 * destructor. The helpers take names relative to that folder and turn them into full paths, while
 * the existence check takes a full path. A parent folder must be made before what goes into it.
 */
#pragma once
// A fresh folder under the temporary folder for one test, removed with it.

#include "core/FolderTree.h"
#include "core/Handle.h"
#include "core/TempFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

class WorkFolder : public testing::Test {
protected:
    WorkFolder()
    {
        std::wstring name;
        EXPECT_TRUE(GetUniqueTempFileName(L"wf", name));
        root = name;
        EXPECT_TRUE(::CreateDirectoryW(root.c_str(), nullptr));
    }

    ~WorkFolder() override
    {
        // The contents go first because RemoveDirectoryW only removes an empty folder.
        DeleteFolderContents(root);
        ::RemoveDirectoryW(root.c_str());
    }

    // The path of a name below the work folder.
    std::wstring At(const std::wstring& relative) const { return root + L'\\' + relative; }

    void MakeFolder(const std::wstring& relative) const
    {
        EXPECT_TRUE(::CreateDirectoryW(At(relative).c_str(), nullptr)) << std::string(relative.begin(), relative.end());
    }

    void MakeFile(const std::wstring& relative, const std::string& content = "x") const
    {
        // CREATE_ALWAYS replaces the content of a file that is already there.
        UniqueFileHandle file(::CreateFileW(At(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file) << std::string(relative.begin(), relative.end());
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    }

    // True for files and folders alike.
    static bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::wstring root;
};
