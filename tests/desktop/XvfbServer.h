// A virtual X server of the test process's own: Xvfb picks a free display
// itself (-displayfd), so test processes running side by side never meet.
#pragma once

#include <string>

class XvfbServer {
public:
    // Starts the server and points DISPLAY at it; ok() tells whether it runs.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return m_iPid > 0 && !m_sDisplay.empty(); }
    const std::string& display() const { return m_sDisplay; }
    const std::string& error() const { return m_sError; }

private:
    int m_iPid = -1;
    std::string m_sDisplay;
    std::string m_sError;
};
