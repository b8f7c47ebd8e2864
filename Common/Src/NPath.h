// The ending test that chooses a reader or a writer: the last characters of
// the path equal the extension, letters compared without regard to case. No
// dot is required, and nothing else of the path is looked at.
#pragma once

bool pathEndsWith(const char* path, const char* extension);
