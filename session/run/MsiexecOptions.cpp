/*
 * Parses msiexec-style tokens into the option record in one pass from left to right. Exact
 * spellings and prefixes share one chain of tests, so its order matters: /log must come before the
 * /l prefix, which would otherwise read its letters as log modes. The first token that fits
 * nothing ends the parse with an error, and the fields filled until then keep their values.
 */
#include "session/run/MsiexecRunner.h"

#include "core/Text.h"

#include <string_view>

namespace {

// Each letter found anywhere in the token sets the bit of its place.
std::uint32_t LetterBits(std::wstring_view token, std::wstring_view letters)
{
    // For /fvo and the reinstall letters, o is at place 1 and v at place 9, giving 2 + 512 = 514.
    // Order and repetition of letters make no difference.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (token.find(letters[i]) != std::wstring_view::npos)
            bits |= 1u << i;
    return bits;
}

}  // namespace

unsigned ParseMsiexecOptions(MsiexecRunner& runner)
{
    InstallOptions& options = runner.options;
    const std::vector<std::wstring>& tokens = *options.arguments;
    // The token count means that no property was found, and PrepareExecuteArguments then copies
    // all the tokens.
    options.firstPropertyArgument = tokens.size();
    if (tokens.empty())
        return kErrorInvalidCommandLine;

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::wstring& token = tokens[i];
        // Moves the loop index onto the value, so it is not tested as an option even if it starts
        // with a slash. An option at the end of the line has no value and fails.
        auto takeValue = [&](std::wstring& target) {
            if (i + 1 >= tokens.size())
                return false;
            target = tokens[++i];
            return true;
        };
        // A later mode option replaces both mode and path: /i a.msi /x b.msi leaves an uninstall
        // of b.msi.
        auto takeMode = [&](InstallMode mode) {
            options.mode = mode;
            return takeValue(options.packagePath);
        };

        bool ok = true;
        if (token == L"/i" || token == L"/package") {
            ok = takeMode(InstallMode::Install);
        } else if (token == L"/a") {
            ok = takeMode(InstallMode::Administrative);
        } else if (token == L"/n") {
            ok = takeValue(options.instanceCode);
        } else if (StartsWith(token, L"/j")) {
            ok = takeMode(InstallMode::Advertise);
            // The token still refers to the option, although the index has moved to the package. A
            // plain /j sets neither flag, and AssignmentScript then chooses the user assignment.
            if (token == L"/ju")
                options.advertisePerUser = true;
            else if (token == L"/jm")
                options.advertisePerMachine = true;
        } else if (token == L"/t") {
            std::wstring value;
            ok = takeValue(value);
            // Repeated /t options add up; /t a.mst;b.mst yields two entries.
            for (std::wstring& piece : SplitToArray(value, L";"))
                options.transforms.push_back(std::move(piece));
        } else if (token == L"/x" || token == L"/uninstall") {
            ok = takeMode(InstallMode::Uninstall);
        } else if (token == L"/quiet") {
            // Only noted here: the session's constructor turns this flag and passive into UI
            // levels, wherever they stand among the /q options.
            options.quiet = true;
        } else if (token == L"/passive") {
            options.passive = true;
        } else if (token == L"/qn" || token == L"/q") {
            options.uiLevel = 2;
        } else if (token == L"/qb") {
            options.uiLevel = 3;
        } else if (token == L"/qr") {
            options.uiLevel = 4;
        } else if (token == L"/qf") {
            options.uiLevel = 5;
        } else if (token == L"/norestart") {
            options.noRestart = true;
        } else if (token == L"/promptrestart") {
            options.promptRestart = true;
        } else if (token == L"/forcerestart") {
            options.forceRestart = true;
        } else if (token == L"/log") {
            ok = takeValue(options.logFile);
        } else if (StartsWith(token, L"/l")) {
            // Letters of several /l options are combined, while the last file name wins.
            options.logModes |= LetterBits(token, kLogLetters);
            ok = takeValue(options.logFile);
        } else if (StartsWith(token, L"/r")) {
            options.reinstallModes |= LetterBits(token, kReinstallLetters);
            ok = takeMode(InstallMode::Repair);
        } else if (token == L"/p") {
            ok = takeMode(InstallMode::Patch);
        } else if (StartsWith(token, L"/f")) {
            options.reinstallModes |= LetterBits(token, kReinstallLetters);
            ok = takeMode(InstallMode::Reinstall);
        } else if (std::size_t equals = token.find(L'='); equals != std::wstring::npos) {
            // A blank in the name would split the item on the execute
            // phase's command line; no installer property has one.
            const std::wstring name = token.substr(0, equals);
            if (name.find_first_of(L" \t") != std::wstring::npos)
                return kErrorInvalidCommandLine;
            // The split is at the first equals sign: X=a=b gives X the value a=b. A repeated name
            // keeps its last value.
            options.properties[name] = token.substr(equals + 1);
            // The index starts at the token count and the loop only moves forward, so only the
            // first property changes it.
            if (i < options.firstPropertyArgument)
                options.firstPropertyArgument = i;
        } else {
            // A token that is neither an option nor has an equals sign, such as a package path
            // without /i, ends up here.
            ok = false;
        }
        if (!ok)
            return kErrorInvalidCommandLine;
    }
    return 0;
}
