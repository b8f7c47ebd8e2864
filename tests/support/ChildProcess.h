// Work run in a forked child under conditions a test cannot set in its own
// process: no thread to be had, or no file in memory. The child's exit code
// tells the test what happened; a code below kChildSetUpFailed is the body's.
#pragma once

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

// The codes of a child whose set-up failed, or whose body threw.
enum ChildCode {
    kChildSetUpFailed = 100, // could not become an ordinary user with a limit
    kChildThreadsStillStart = 101,
    kChildMemoryFilesStillMade = 102,
    kChildThrew = 103,
    kChildEndedBySignal = 104,
};

inline std::string describeChildCode(int code) {
    switch (code) {
    case 0: return "done";
    case kChildSetUpFailed: return "the child's conditions could not be set";
    case kChildThreadsStillStart:
        return "threads still start in the child: the limit shows nothing";
    case kChildMemoryFilesStillMade: return "files in memory are still made in the child";
    case kChildThrew: return "an exception left the child's work";
    case kChildEndedBySignal: return "the child was ended by a signal";
    default: return "the child's work failed with " + std::to_string(code);
    }
}

// Runs setUp, then body, in a forked child; returns the child's exit code:
// setUp's when not 0, else body's (or a ChildCode).
inline int runInChild(const std::function<int()>& setUp, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0)
        return kChildSetUpFailed;
    if (child == 0) {
        int code = setUp();
        if (code == 0) {
            try {
                code = body();
            } catch (...) {
                code = kChildThrew; // where a thread would end the program
            }
        }
        _exit(code);
    }
    int wstatus = 0;
    if (waitpid(child, &wstatus, 0) != child || !WIFEXITED(wstatus))
        return kChildEndedBySignal;
    return WEXITSTATUS(wstatus);
}

// A set-up: a child run by root becomes an ordinary user, whom permissions
// and limits hold.
inline int asOrdinaryUser() {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return kChildSetUpFailed;
    return 0;
}

// A set-up: the child becomes an ordinary user (root is not held to the
// process limit) at a limit of one process, and shows that no thread starts.
inline int withoutThreads() {
    if (asOrdinaryUser() != 0)
        return kChildSetUpFailed;
    const rlimit one = {1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0)
        return kChildSetUpFailed;
    try {
        std::thread probe([] {});
        probe.join();
        return kChildThreadsStillStart;
    } catch (const std::system_error&) {
    }
    return 0;
}

// A set-up: memfd_create fails in the child (as on a kernel without it),
// for every thread it starts; shown by a call that fails.
inline int withoutMemoryFiles() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return kChildSetUpFailed;
    if (syscall(__NR_memfd_create, "probe", 0) >= 0)
        return kChildMemoryFilesStillMade;
    return 0;
}
