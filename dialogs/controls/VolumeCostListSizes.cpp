/*
 * Converts a volume's byte counts and cost into kilobytes and prints such values as text. The
 * difference can be negative, so the formatter has to handle both signs.
 */
#include "dialogs/controls/VolumeCostListSizes.h"

#include <cmath>
#include <cstdio>

std::wstring FormatSizeText(double kilobytes)
{
    static const wchar_t* const units[] = {L"KB", L"MB", L"GB"};
    double value = kilobytes;
    int unit = 0;
    // The absolute value lets shortfalls scale too. 1536 KB becomes 1.5 and prints as "1.50 MB";
    // GB is the last step.
    while (unit < 2 && std::llabs(static_cast<long long>(value)) >= 1024) {
        value /= 1024;
        ++unit;
    }
    wchar_t number[64];
    const long long hundredths = static_cast<long long>(value * 100);
    // Above 10 the fraction is cut, not rounded: 20.9 prints as 20.
    if (value > 10 || hundredths % 100 == 0)
        std::swprintf(number, 64, L"%lld ", static_cast<long long>(value));
    else
        std::swprintf(number, 64, L"%0.2f ", value);
    return number + std::wstring(units[unit]);
}

double SizeKilobytes(const VolumeSpaceInfo& volume)
{
    return static_cast<double>(volume.totalBytes) / 1024;
}

double AvailableKilobytes(const VolumeSpaceInfo& volume)
{
    return static_cast<double>(volume.freeBytes) / 1024;
}

int RequiredKilobytes(const VolumeSpaceInfo& volume)
{
    // Two units make one kilobyte; integer division drops an odd one, so 5 gives 2.
    return volume.requiredSpace / 2;
}

double DifferenceKilobytes(const VolumeSpaceInfo& volume)
{
    return AvailableKilobytes(volume) - RequiredKilobytes(volume);
}

std::wstring VolumeSizeText(const VolumeSpaceInfo& volume, double kilobytes)
{
    if (RequiredKilobytes(volume) == 0 && AvailableKilobytes(volume) == 0 && SizeKilobytes(volume) == 0)
        return {};
    return FormatSizeText(kilobytes);
}
