#pragma once

#include <string>

namespace corpgather {

// The program folder with its trailing separator: the user's files (database, settings, log)
// are found from it.
// Order of precedence: SetAppPathOverride, the CORPGATHER_HOME environment variable, the
// folder of the running executable. Surrounding blanks are trimmed.
std::string GetAppPath();

// Points the program folder elsewhere (the --home option, tests). An empty text clears it.
void SetAppPathOverride(const std::string& folder);

// Whether the program folder was named (SetAppPathOverride, CORPGATHER_HOME) rather than taken
// from the executable.
bool IsAppPathNamed();

// The folder of the program's own run-time data (pictures, icons, WebSite/), with its trailing
// separator: the executable's folder, whatever folder holds the user's files.
std::string GetDataPath();

// Points the run-time data elsewhere (tests). An empty text clears it.
void SetDataPathOverride(const std::string& folder);

}  // namespace corpgather
