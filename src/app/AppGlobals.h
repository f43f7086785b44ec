// The process-wide values of the application: the paths of the program folder and the
// settings file. Set up once at start-up (and again by tests for each temporary folder).
#pragma once

#include "app/TAppPaths.h"
#include "app/TSettings.h"

// Fixes the program folder (QUARVEL_HOME or the executable's folder unless one is given),
// opens the settings file and creates the repository folder when it is missing (one level;
// a failure is ignored here: the repository operations report their own).
void InitAppGlobals(const std::string& programFolder = std::string());

const TAppPaths& AppPaths();
TSettings& AppSettings();
