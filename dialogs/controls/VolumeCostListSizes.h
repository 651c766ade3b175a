#pragma once
// The sizes a volume cost list shows: a volume's kilobytes, and a size in
// kilobytes as the dialogs print it, a number and KB, MB or GB.

#include "session/msi/VolumeCosts.h"

#include <string>

std::wstring FormatSizeText(double kilobytes);

double SizeKilobytes(const VolumeSpaceInfo& volume);
double AvailableKilobytes(const VolumeSpaceInfo& volume);
int RequiredKilobytes(const VolumeSpaceInfo& volume);
// Below 0 when the volume lacks room.
double DifferenceKilobytes(const VolumeSpaceInfo& volume);

// Empty for a volume with no size, no room and no cost, which the system
// could not measure; otherwise the size text of the kilobytes.
std::wstring VolumeSizeText(const VolumeSpaceInfo& volume, double kilobytes);
