// What a written file says of itself: the program that wrote it, and a name
// for the mesh taken from the file's own name, made safe for a header line.
#pragma once

#include <string>

// "Nemra" and the version, as the files the writers make name their writer.
std::string writerSignature();

// The name of the file at path without its folder (and without its ending
// when dropEnding), each control byte (a line break in a file name would
// start a line of its own in the header) written as "_". "mesh" when
// nothing is left.
std::string meshNameOfPath(const std::string& path, bool dropEnding);
