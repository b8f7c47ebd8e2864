/*
 * Returns the version text fixed at compile time, "unknown" unless NEMRA_VERSION is defined.
 */
#include "base/NVersion.h"

#ifndef NEMRA_VERSION
#define NEMRA_VERSION "unknown"
#endif

const char* nemraVersion() {
    return NEMRA_VERSION;
}
