/*
 * Forks an Xvfb child that reports its display number through a pipe; the constructor blocks on
 * that pipe, then puts the number into DISPLAY. A failure on the way leaves m_sDisplay empty and
 * the reason in m_sError, so ok() is false. The destructor ends the child and reaps it, also when
 * no number ever came.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

XvfbServer::XvfbServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_sError = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // A second, smaller screen lets tests move a window to another screen.
    std::vector<std::string> args = {"Xvfb",       "-displayfd",   "3",       "-screen",
                                     "0",          "1280x1024x24", "-screen", "1",
                                     "640x480x24", "-nolisten",    "tcp",     "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server goes with the test process, even one killed by a timeout.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before the prctl call sends no signal any more; the changed parent id
        // gives that case away.
        if (getppid() != parent)
            _exit(1);
        // The server expects the pipe at descriptor 3. dup2 makes a copy without close-on-exec,
        // but does nothing when both numbers are equal, so the flag is then cleared by hand.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // While this process held a write end, the read below would not see end of file when the child
    // dies.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        m_sError = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return;
    }
    m_iPid = pid;

    // The server writes the display number and a newline once it accepts
    // connections.
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline; each wait lasts at most 20
    // seconds.
    while (number.find('\n') == std::string::npos && poll(&pfd, 1, 20000) > 0) {
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    const size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        m_sError = "Xvfb gave no display number";
        return;
    }
    m_sDisplay = ":" + number.substr(0, end);
    setenv("DISPLAY", m_sDisplay.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (m_iPid <= 0)
        return;
    kill(m_iPid, SIGTERM);
    int status;
    while (waitpid(m_iPid, &status, 0) < 0 && errno == EINTR) {
    }
}
