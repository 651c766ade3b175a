/*
 * Translates the parser's log letters into the flags of MsiEnableLogW. The bits of logModes follow
 * the letters' places in kLogLetters, not the installer's own flag values, so a table pairs each
 * letter with its mode.
 */
#include "session/run/MsiLogging.h"

#include "session/options/InstallOptions.h"

#include <msi.h>

#include <cstdint>

namespace {

struct LetterMode {
    wchar_t letter;
    DWORD mode;
    bool inStar;
};

constexpr LetterMode kLetterModes[] = {
    {L'm', INSTALLLOGMODE_FATALEXIT, true},      {L'e', INSTALLLOGMODE_ERROR, true},
    {L'w', INSTALLLOGMODE_WARNING, true},        {L'u', INSTALLLOGMODE_USER, true},
    {L'i', INSTALLLOGMODE_INFO, true},           {L'o', INSTALLLOGMODE_OUTOFDISKSPACE, true},
    {L'a', INSTALLLOGMODE_ACTIONSTART, true},    {L'r', INSTALLLOGMODE_ACTIONDATA, true},
    {L'p', INSTALLLOGMODE_PROPERTYDUMP, true},   {L'c', INSTALLLOGMODE_COMMONDATA, true},
    {L'v', INSTALLLOGMODE_VERBOSE, false},       {L'x', INSTALLLOGMODE_EXTRADEBUG, false},
};

}  // namespace

MsiLogSettings MsiLogSettingsFor(const InstallOptions& options)
{
    const std::uint32_t logModes = options.logModes;
    const bool star = (logModes & LogLetterBit(L'*')) != 0;
    MsiLogSettings settings;
    // For /l*v the parser sets bits 14 and 10: the star selects the ten modes marked inStar and v
    // adds the verbose one, while extra debug stays off.
    for (const LetterMode& entry : kLetterModes)
        if ((logModes & LogLetterBit(entry.letter)) != 0 || (star && entry.inStar))
            settings.mode |= entry.mode;
    if ((logModes & LogLetterBit(L'+')) || options.IsSecondSequence())
        settings.attributes |= INSTALLLOGATTRIBUTES_APPEND;
    if (logModes & LogLetterBit(L'!'))
        settings.attributes |= INSTALLLOGATTRIBUTES_FLUSHEACHLINE;
    return settings;
}
