// The search for replay files below a folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A folder of the search that could not be listed or entered, and why.
struct SkippedFolder {
    std::string path;
    std::string reason;  // as "cannot be entered: Permission denied"
};

// Appends every file below folder whose name ends in "rep" (lower case, no dot
// needed), depth first, entries in byte order of their names, each path made
// of the folder as given, one separator and the names below it. Links are
// followed, but each folder is entered once per call, whatever path reaches
// it. A folder that can be listed but not entered still gives its files (the
// check then finds whether they open). A folder that cannot be listed or
// entered adds nothing; skipped, when given, gets it with the reason. However
// deep the tree, only a few folders are held open at a time. stop, when
// given, is asked before each folder is entered; once it says true, the walk
// ends.
void CollectReplayFiles(const std::string& folder, std::vector<std::string>& files,
    const std::function<bool()>& stop = {}, std::vector<SkippedFolder>* skipped = nullptr);
