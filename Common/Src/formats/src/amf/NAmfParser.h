// The AMF document parsed with expat as its bytes come (plain, or inflated
// from a zip): only AMF's own elements in their places are read (anything
// else, and everything inside an element that is not, is passed over);
// numbers as XML spells them (std::from_chars, white space around them).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "amf/NAmfModel.h"

class NAmfParser {
public:
    explicit NAmfParser(NAmfModel& model);
    ~NAmfParser();
    NAmfParser(const NAmfParser&) = delete;
    NAmfParser& operator=(const NAmfParser&) = delete;

    // Feeds the next bytes; last says they end the document. Returns an
    // NStatus: a document that is not well-formed XML, not an AMF document,
    // or holds a number that is not one, a corner past its object's
    // vertices or an id given twice, is damaged.
    int feed(const char* bytes, size_t size, bool last);
    // Where feed refused the document: "line 12: mismatched tag", "line 40:
    // not an AMF document's content here"; empty while it has not.
    const std::string& why() const { return m_sWhy; }

    struct State; // the handlers' own

private:
    std::unique_ptr<State> m_pState;
    std::string m_sWhy;
};
