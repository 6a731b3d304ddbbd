/*
 * Turns a path into a descriptor on a regular file, or into a recorded reason for the refusal, and
 * words error numbers in German. Failed checks in the constructor go through Refuse, which leaves
 * no descriptor open.
 */
#include "picture/header/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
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
    // O_NONBLOCK keeps the open from waiting should the path have become a FIFO since the stat,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    m_fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        Refuse(Failure::CannotOpen, errno);
        return;
    }
    if (::fstat(m_fd, &m_info) != 0) {
        // errno is evaluated as an argument, before Refuse calls close, which could change it.
        Refuse(Failure::ReadFailed, errno);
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

std::string OpenFailureReason(int error)
{
    switch (error) {
    case ENOENT: return "Datei nicht gefunden";
    case EACCES:
    case EPERM: return "keine Leseberechtigung";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case ENAMETOOLONG: return "der Pfad ist zu lang";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    default: return "lässt sich nicht öffnen (Fehler " + std::to_string(error) + ")";
    }
}

std::string ReadFailureReason(int error)
{
    switch (error) {
    // Zero means that no error number is known, so the text names none.
    case 0: return "Lesefehler";
    case EIO: return "Lesefehler (Ein-/Ausgabefehler)";
    case EACCES:
    case EPERM: return "Lesefehler (keine Leseberechtigung)";
    case EISDIR: return "ist ein Ordner, keine Bilddatei";
    case EINVAL: return "Lesefehler (die Datei lässt sich nicht so lesen)";
    default: return "Lesefehler (Fehler " + std::to_string(error) + ")";
    }
}

void RegularFile::Refuse(Failure failure, int error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Without this reset IsOpen would stay true and the destructor would close the descriptor
        // a second time.
        m_fd = -1;
    }
    m_failure = failure;
    m_error = error;
}

}  // namespace pixmetra
