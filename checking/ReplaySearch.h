// The search for replay files below a folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Appends every file below folder whose name ends in "rep" (lower case, no dot
// needed), depth first, entries in byte order of their names, each path made
// of the folder as given, one separator and the names below it. Links are
// followed, but each folder is entered once per call, whatever path reaches
// it. A folder that cannot be listed adds nothing. stop, when given, is asked
// before each folder is entered; once it says true, the walk ends.
void CollectReplayFiles(
    const std::string& folder, std::vector<std::string>& files, const std::function<bool()>& stop = {});
