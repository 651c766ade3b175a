#include "dialogs/controls/RtfGroups.h"

std::string FlattenDeepGroups(const std::string& rtf, int maxDepth)
{
    std::string flat;
    flat.reserve(rtf.size());
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\' && i + 1 < rtf.size()) {
            flat += c;
            flat += rtf[++i];
            continue;
        }
        if (c == '{' && ++depth > maxDepth)
            continue;
        if (c == '}' && depth-- > maxDepth)
            continue;
        flat += c;
    }
    return flat;
}
