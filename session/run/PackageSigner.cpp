/*
 * Compares the certificate that signed the package with the one that signed the running
 * executable, and records the refusal of a package. Both certificates are read through Windows
 * Installer and compared byte for byte in encoded form, so two different certificates of one
 * publisher do not match.
 */
#include "session/run/InstallSession.h"

#include "core/GuidText.h"
#include "core/SystemPaths.h"
#include "session/execute/PipeChannel.h"

UniqueFileHandle HoldPackageFile(const std::wstring& path)
{
    // Sharing reads alone keeps others from writing or deleting the file for as long as the handle
    // is open.
    return UniqueFileHandle(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool InstallSession::IsPackageSignerTrusted()
{
    if (IsGuidString(options.packagePath))
        return false;
    std::vector<BYTE> executableSigner;
    if (GetFileSignerCertificate(executableSigner, GetModuleFilePath()) != S_OK)
        return true;
    std::vector<BYTE> packageSigner;
    return GetFileSignerCertificate(packageSigner, options.packagePath) == S_OK && packageSigner == executableSigner;
}

HRESULT InstallSession::GetFileSignerCertificate(std::vector<BYTE>& bytes, const std::wstring& path)
{
    PCCERT_CONTEXT certificate = nullptr;
    HRESULT result = Msi().MsiGetFileSignatureInformationW(path.c_str(), MSI_INVALID_HASH_IS_FATAL, &certificate,
                                                           nullptr, nullptr);
    // Takes the context over before the result is looked at, so that it is freed on failure too.
    UniqueCertContext owner(certificate);
    if (result == S_OK && certificate)
        bytes.insert(bytes.end(), certificate->pbCertEncoded, certificate->pbCertEncoded + certificate->cbCertEncoded);
    return result;
}

void InstallSession::RefuseUntrustedPackage()
{
    if (options.IsSecondSequence()) {
        PipeChannel pipe;
        // The process that shows the UI serves the pipe under its own process id, which it handed
        // on as CLIENTPROCESSID.
        pipe.Open(false, options.GetProperty(L"CLIENTPROCESSID"));
        pipe.SendClose();
    }
    lastResult = kPackageRejected;
}
