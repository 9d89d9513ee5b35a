#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace pilo {

// What kind of failure an operation met, so that a caller can tell a taken name from a real
// failure without parsing a sentence or looking at the disk again.
enum class FailureKind {
    Exists,      // the target name is taken
    NotFound,    // the file or folder is not there
    Denied,      // the system refused access
    ReadOnly,    // the volume is mounted read-only
    NoSpace,     // the disk, the quota or the file size limit is full
    NotAFolder,  // a part of the path that should be a folder is a file
    IsAFolder,   // a folder stands where a file was expected
    NameTooLong, // the name or the path is longer than the file system allows
    BadName,     // the name holds characters the file system cannot store
    CrossVolume, // a rename between two volumes, which only a copy can do
    TooLarge,    // the file is larger than the program, or the file system, accepts
    DeviceGone,  // the volume went away or no longer answers (a card pulled out)
    Changed,     // the file changed, or another file took its name, while the run worked on it
    Link,        // a symbolic link where the job needs the file itself
    Unsupported, // the system lacks a service the operation needs
    BadValue,    // the data cannot be stored as given (a line break inside a settings value)
    Mismatch,    // a file read back after it was written does not hold what was written
    Other,
};

// One failure: its kind, the path(s) it concerns and the system's own reason (the errno text,
// untranslated). The window or the command line turns it into a Japanese sentence.
struct Failure
{
    FailureKind kind = FailureKind::Other;
    QString path;
    QString otherPath; // the second path of a copy, rename or move
    QString reason;

    // The failure for an errno value, with the kind it stands for and strerror's text.
    static Failure fromErrno(int error, const QString &path, const QString &otherPath = {});
};

// The outcome of an operation that can fail: a value, or a Failure.
template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::move(value))
    {}
    Result(Failure failure)
        : m_state(std::move(failure))
    {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Failure &failure() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failed(true)
        , m_failure(std::move(failure))
    {}

    static Result success() { return {}; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }

private:
    bool m_failed = false;
    Failure m_failure;
};

} // namespace pilo
