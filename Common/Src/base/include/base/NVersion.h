// The program's version, as the build names it (the project's version in
// CMake), for --version, the About box and the files the writers sign.
#pragma once

const char* nemraVersion();
