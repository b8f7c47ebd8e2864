// Sets an environment variable for the helper's lifetime (null unsets it),
// and puts back what was there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_sName(name) {
        if (const char* old = std::getenv(name))
            m_oOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_oOld)
            setenv(m_sName.c_str(), m_oOld->c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_sName;
    std::optional<std::string> m_oOld;
};
