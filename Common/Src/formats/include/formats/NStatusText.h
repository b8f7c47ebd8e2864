// The texts of the status codes (base/NStatus.h), for messages to the user.
#pragma once

// A short English description of a status: "the file is empty". A path of
// no type the viewer reads names the types it reads.
const char* describeStatus(int status);
