#pragma once

#include <unistd.h>

#include <utility>

namespace pilo {

// The one owner of an open file descriptor: closed when the owner goes, on every return path.
// Moved, never copied.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.release())
    {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            (void)close();
            m_fd = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { (void)close(); }

    // The descriptor, still owned here; -1 when none is held.
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Hands the descriptor to a new owner (fdopendir) without closing it.
    int release() { return std::exchange(m_fd, -1); }

    // Closes the descriptor now, for a caller that wants to see a failing close: 0, or -1 with
    // errno as close(2) sets it. Nothing to close gives 0.
    int close()
    {
        const int fd = release();
        return fd < 0 ? 0 : ::close(fd);
    }

private:
    int m_fd = -1;
};

} // namespace pilo
