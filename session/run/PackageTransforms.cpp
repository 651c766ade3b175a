/*
 * Applies the transforms listed in TRANSFORMS, in their order, to the package database. In the
 * first process they are written into a temporary copy, which then replaces the given package in
 * the options; in the second sequence they go to the database of the session already open. A
 * transform that cannot be applied is reported, and the next one is still tried.
 */
#include "session/run/InstallSession.h"

#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "session/msi/MsiTexts.h"

void InstallSession::ApplyTransformsProperty()
{
    const std::wstring transforms = options.GetProperty(L"TRANSFORMS");
    if (transforms.empty())
        return;
    for (const std::wstring& transform : SplitString(transforms, L";"))
        ApplyTransform(transform);
}

void InstallSession::ApplyTransform(const std::wstring& transform)
{
    if (options.IsSecondSequence()) {
        UniqueMsiHandle database(Msi().MsiGetActiveDatabase(installHandle.Get()));
        if (Msi().MsiDatabaseApplyTransformW(database.Get(), transform.c_str(), 0) == ERROR_SUCCESS)
            Msi().MsiDatabaseCommit(database.Get());
        else
            ReportLastMsiError();
        return;
    }
    if (!CopyPackageForTransforms())
        return;
    UniqueMsiHandle database = OpenMsiDatabase(options.packagePath, MSIDBOPEN_TRANSACT);
    if (database &&
        Msi().MsiDatabaseApplyTransformW(database.Get(), transform.c_str(), MSITRANSFORM_ERROR_CHANGECODEPAGE) ==
            ERROR_SUCCESS &&
        Msi().MsiDatabaseCommit(database.Get()) == ERROR_SUCCESS)
        return;
    ReportLastMsiError();
}

bool InstallSession::CopyPackageForTransforms()
{
    // One copy serves the whole list: with a.mst;b.mst, the second is applied on top of the first.
    if (options.packageCopied)
        return true;
    const std::wstring copy = CreateTempFileName(L"QME");
    if (copy.empty())
        return false;
    // Listed at once, so that the empty file goes too when the copy fails.
    options.tempFiles.paths.push_back(copy);
    // The temporary file already exists, hence the overwrite. Attributes are copied along, so a
    // read-only package would give a copy that cannot be opened for changes until they are reset.
    if (!::CopyFileW(options.packagePath.c_str(), copy.c_str(), FALSE))
        return false;
    ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    options.givenPackagePath = options.packagePath;
    options.packagePath = copy;
    options.packageCopied = true;
    if (options.GetProperty(L"SourceDir").empty())
        options.SetProperty(L"SourceDir", WithBackslash(GetParentFolder(NormalizedPath(GetFullPath(options.givenPackagePath)))));
    return true;
}
