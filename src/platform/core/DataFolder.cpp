/*
 * Tests a folder by creating a file in it, and marks it as in use with an exclusive flock that
 * lasts while the descriptor in g_lockFd stays open.
 */
#include "platform/core/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool g_readOnly = false;
int g_lockFd = -1;
}  // namespace

bool DataFolder::CheckWritable(const std::string& dir) {
    // O_EXCL fails on an existing file, so the process id keeps two copies probing at once apart.
    std::string probe = dir + "/.write-test-" + std::to_string(getpid());
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
    }
    g_readOnly = fd < 0;
    return !g_readOnly;
}

bool DataFolder::ReadOnly() { return g_readOnly; }

DataFolder::LockResult DataFolder::Lock(const std::string& dir) {
    // An earlier lock must go first: flock treats a second open of the same file as a rival, even
    // within one process.
    Unlock();
    std::string path = dir + "/beatbounce.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder that has one
    if (fd < 0) return LockResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        int e = errno;
        close(fd);
        return e == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::Unavailable;
    }
    g_lockFd = fd;
    return LockResult::Held;
}

void DataFolder::Unlock() {
    if (g_lockFd < 0) return;
    close(g_lockFd);
    g_lockFd = -1;
}

void DataFolder::Reset() {
    Unlock();
    g_readOnly = false;
}
