// An expat parser, freed when its handle goes.
#pragma once

#include <expat.h>

#include <memory>
#include <type_traits>

struct N3mfParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
using N3mfParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, N3mfParserFree>;
