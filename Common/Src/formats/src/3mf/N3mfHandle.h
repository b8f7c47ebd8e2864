// One object of the 3MF library (a model, reader, writer, iterator, item or
// resource), released when the handle goes.
#pragma once

#include <Model/COM/NMR_DLLInterfaces.h>

class N3mfHandle {
public:
    N3mfHandle() = default;
    ~N3mfHandle() {
        if (m_pObject)
            NMR::lib3mf_release(m_pObject);
    }
    N3mfHandle(const N3mfHandle&) = delete;
    N3mfHandle& operator=(const N3mfHandle&) = delete;

    // Where the library stores a new object; any object held is released.
    NMR::PLib3MFBase** out() {
        if (m_pObject)
            NMR::lib3mf_release(m_pObject);
        m_pObject = nullptr;
        return &m_pObject;
    }
    NMR::PLib3MFBase* get() const { return m_pObject; }

private:
    NMR::PLib3MFBase* m_pObject = nullptr;
};
