// Opens a picture file for reading only when it is a regular file, so that
// nothing waits on a pipe or a device.
#pragma once

#include <string>
#include <sys/stat.h>

namespace pixmetra {

class RegularFile {
public:
    enum class Failure {
        None,
        CannotOpen,  // looking at the path or opening it failed: see Error()
        NotRegular,  // Info() tells what it is
        ReadFailed,  // what was opened could not be looked at
    };

    // Looks at the path before opening it, since opening a FIFO waits for a
    // writer and opening a device may have effects of its own; opens it
    // without blocking and looks again at what was opened, since the path
    // may have been replaced in between.
    explicit RegularFile(const char* path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // What was opened; on a NotRegular failure, what was refused.
    const struct stat& Info() const { return m_info; }
    Failure Why() const { return m_failure; }
    int Error() const { return m_error; }  // errno of a CannotOpen failure

private:
    void Refuse(Failure failure, int error = 0);

    int m_fd = -1;
    struct stat m_info {};
    Failure m_failure = Failure::None;
    int m_error = 0;
};

// German reasons from the error number of a failed open or read.
std::string OpenFailureReason(int error);
std::string ReadFailureReason(int error);

}  // namespace pixmetra
