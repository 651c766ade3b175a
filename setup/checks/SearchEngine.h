#pragma once
// Whether something is already on the machine: the searches of a
// prerequisite's criteria and their combined verdict. Nothing is reported:
// what cannot be read counts as not found.

#include "setup/options/SearchCriterion.h"
#include "setup/package/PackageFileProvider.h"

#include <vector>

// How a criteria list combines.
enum SearchOperator : int { kAllMustHold = 0, kAnyMustHold = 1 };

// Runs the criteria in order and gives their verdict: with kAllMustHold up to
// the first that does not hold, with kAnyMustHold up to the first that does;
// any other operator runs them all and gives false. Results get one entry
// per criterion run, whose flag is that criterion's verdict. The registry is
// read in the 64-bit view when asked; program searches take their program
// from the package files, and without a provider find none.
bool EvaluateSearches(const std::vector<SearchCriterion>& criteria, int searchOperator, bool registry64,
                      PackageFileProvider* packageFiles, std::vector<SearchResult>& results);

// What one criterion of every type but a program search finds.
void RunSearch(const SearchCriterion& criterion, bool registry64, SearchResult& result);
