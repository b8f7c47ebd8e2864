// The texts of the status codes (base/NStatus.h), for messages to the user.
#pragma once

// A short English description of a status: "the file is empty". A path of
// no type the viewer reads names the types it reads.
const char* describeStatus(int status);

#include <string>

// A load's reason as messages give it: the status's text, and the reader's
// detail after a colon where it gave one ("the file is damaged or not a mesh:
// the file ends after 7 of the 12 facets its header promises"). After a load
// that succeeded, the detail alone (a file read as another type than its
// name says), or empty.
std::string describeLoad(int status, const std::string& detail);
