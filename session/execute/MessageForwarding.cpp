#include "session/execute/MessageForwarding.h"

#include "core/Text.h"
#include "session/msi/MsiTexts.h"
#include "session/options/InstallOptions.h"

#include <vector>

namespace {

constexpr UINT kTypeMask = 0xFF000000;
constexpr UINT kFilesInUse = INSTALLMESSAGE_FILESINUSE;
constexpr UINT kRmFilesInUse = 0x19000000;

// The lists of processes holding files go over as their fields; every other
// record as the installer formats it.
std::wstring RecordText(MSIHANDLE record, MSIHANDLE install, UINT type)
{
    if (type != kFilesInUse && type != kRmFilesInUse)
        return FormatRecordText(record, install);
    std::vector<std::wstring> fields;
    GetRecordFields(record, fields);
    return JoinStrings(L"{&^&}", fields);
}

}  // namespace

int ForwardMessageToClient(PipeChannel& pipe, const InstallOptions* options, MSIHANDLE install, bool& forwarded,
                           UINT messageWord, const std::wstring& text, MSIHANDLE record)
{
    forwarded = false;
    const std::wstring uiProcess = options ? options->GetProperty(L"CLIENTPROCESSID") : std::wstring();
    const UINT type = messageWord & kTypeMask;
    if (uiProcess.empty() || type == INSTALLMESSAGE_INITIALIZE || type == INSTALLMESSAGE_TERMINATE)
        return 0;
    forwarded = true;
    pipe.Open(false, uiProcess);
    return pipe.Forward(messageWord, record ? RecordText(record, install, type) : text);
}
