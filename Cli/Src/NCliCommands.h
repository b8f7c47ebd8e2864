// The commands of nemra-cli. Each returns the process's exit status and
// writes its messages to standard error.
#pragma once

#include "NCliOptions.h"

int runRender(const NCliOptions& options);
int runConvert(const NCliOptions& options);
int runInfo(const NCliOptions& options);
