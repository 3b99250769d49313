#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>

// Runs work in a forked child whose address space may grow by at most `headroom` bytes beyond
// what the test process already maps. True when the work finished inside that room; false when it
// ran out of memory (or failed otherwise). The sanitizers map terabytes of shadow memory, so under
// them the limit cannot apply: AddressSpaceLimitWorks() says whether it does.
inline bool AddressSpaceLimitWorks() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

inline bool RunsWithinMemory(std::size_t headroom, const std::function<void()>& work) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const std::size_t mapped =
        static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        rlimit lim{mapped + headroom, mapped + headroom};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
        try {
            work();
        } catch (const std::bad_alloc&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
