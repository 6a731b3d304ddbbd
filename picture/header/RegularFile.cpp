#include "picture/header/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pixmetra {

RegularFile::RegularFile(const char* path)
{
    if (::stat(path, &m_info) != 0) {
        Refuse(Failure::CannotOpen, errno);
        return;
    }
    if (!S_ISREG(m_info.st_mode)) {
        Refuse(Failure::NotRegular);
        return;
    }
    m_fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        Refuse(Failure::CannotOpen, errno);
        return;
    }
    if (::fstat(m_fd, &m_info) != 0) {
        Refuse(Failure::ReadFailed);
        return;
    }
    if (!S_ISREG(m_info.st_mode)) {
        Refuse(Failure::NotRegular);
    }
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void RegularFile::Refuse(Failure failure, int error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_failure = failure;
    m_error = error;
}

}  // namespace pixmetra
