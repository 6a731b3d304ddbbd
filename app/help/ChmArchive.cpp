/*
 * Opens a help file through chmlib and reads its objects into strings. Open checks the file, takes
 * the entries of "#SYSTEM", then lets FillMissingEntries replace those that are absent or
 * unreadable; this order lets the book's own choice win. A book is handed out only if its default
 * topic can be read, while the contents file and title may be empty. All reads share the one
 * chmlib handle, closed by the destructor.
 */
#include "app/help/ChmArchive.h"

#include <algorithm>
#include <cctype>
#include <chm_lib.h>
#include <sys/stat.h>
#include <vector>

namespace pixmetra::help {
namespace {

// Entry codes of the "#SYSTEM" object that the compiler writes.
enum class SystemCode : std::uint16_t { ContentsFile = 0, DefaultTopic = 2, Title = 3 };

std::string WithLeadingSlash(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    return "/" + path;
}

// Ignores case in text only, so suffix must be given in lower case. The length check keeps
// std::equal from running past the start of text.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

struct FirstMatch {
    std::vector<std::string> suffixes;
    std::string found;
};

// Callback of chm_enumerate, with the FirstMatch passed through context. The first matching object
// in archive order wins, whichever suffix it has; returning SUCCESS ends the enumeration.
int TakeFirstMatch(chmFile*, chmUnitInfo* ui, void* context)
{
    auto* match = static_cast<FirstMatch*>(context);
    const std::string path = ui->path;
    for (const std::string& suffix : match->suffixes) {
        if (EndsWith(path, suffix)) {
            match->found = path;
            return CHM_ENUMERATOR_SUCCESS;
        }
    }
    return CHM_ENUMERATOR_CONTINUE;
}

// begin must not lie beyond the end of data, or substr throws; a field without a NUL is taken
// whole.
std::string NulTerminated(const std::string& data, std::size_t begin, std::size_t length)
{
    const std::string field = data.substr(begin, length);
    return field.substr(0, field.find('\0'));
}

}  // namespace

std::unique_ptr<ChmArchive> ChmArchive::Open(const std::string& path)
{
    // A pipe or device would block chmlib's open or reads; a huge file is
    // not our book.
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxHelpFileBytes)
        return nullptr;
    chmFile* file = chm_open(path.c_str());
    if (file == nullptr)
        return nullptr;
    // From here the archive owns the handle, so the refusal below closes it too.
    std::unique_ptr<ChmArchive> archive(new ChmArchive(file));
    archive->ReadSystemFile();
    archive->FillMissingEntries();
    if (archive->m_defaultTopic.empty() || !archive->Read(archive->m_defaultTopic))
        return nullptr;
    return archive;
}

ChmArchive::ChmArchive(chmFile* file) : m_file(file)
{
}

ChmArchive::~ChmArchive()
{
    chm_close(m_file);
}

std::optional<std::string> ChmArchive::Read(const std::string& objectPath, std::uint64_t maxBytes) const
{
    const std::string path = WithLeadingSlash(objectPath);
    if (path.empty())
        return std::nullopt;
    chmUnitInfo unit{};
    if (chm_resolve_object(m_file, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Checked before the buffer is allocated, since the length comes from the file. A caller's
    // maxBytes can only lower the limit, not raise it.
    if (unit.length > std::min(maxBytes, kMaxObjectBytes))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    // An empty object is a success with an empty string, distinct from an absent one.
    if (unit.length == 0)
        return bytes;
    const LONGINT64 got = chm_retrieve_object(m_file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                              static_cast<LONGINT64>(unit.length));
    // A short read counts as failure; otherwise the rest of the buffer would pass for content as
    // zero bytes.
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return bytes;
}

void ChmArchive::ReadSystemFile()
{
    const auto system = Read("/#SYSTEM");
    if (!system)
        return;
    const std::string& data = *system;
    // A 4-byte version, then entries of a 2-byte code, a 2-byte length and
    // that many bytes, all little-endian.
    std::size_t pos = 4;
    // The bytes 02 00 0B 00 give code 2 and length 11; the value "index.html" with its NUL then
    // becomes the default topic "/index.html".
    while (pos + 4 <= data.size()) {
        const auto byte = [&data](std::size_t at) { return static_cast<unsigned char>(data[at]); };
        const auto code = static_cast<std::uint16_t>(byte(pos) | byte(pos + 1) << 8);
        const std::size_t length = static_cast<std::size_t>(byte(pos + 2) | byte(pos + 3) << 8);
        pos += 4;
        // A truncated entry ends the reading, but the values found before it are kept.
        if (pos + length > data.size())
            break;
        const std::string value = NulTerminated(data, pos, length);
        // Codes without a case are skipped by their length; a repeated code overwrites the earlier
        // value.
        switch (static_cast<SystemCode>(code)) {
        case SystemCode::ContentsFile: m_contentsFile = WithLeadingSlash(value); break;
        case SystemCode::DefaultTopic: m_defaultTopic = WithLeadingSlash(value); break;
        case SystemCode::Title: m_title = value; break;
        }
        pos += length;
    }
}

void ChmArchive::FillMissingEntries()
{
    // Older compilers leave entries out of "#SYSTEM"; take what the archive
    // holds instead.
    if (m_defaultTopic.empty() || !Read(m_defaultTopic)) {
        // Cleared so that an unreadable topic does not survive when no candidate fits; the empty
        // string then starts the search below.
        m_defaultTopic.clear();
        for (const char* candidate : {"/index.html", "/index.htm", "/default.html", "/default.htm"}) {
            if (Read(candidate)) {
                m_defaultTopic = candidate;
                break;
            }
        }
    }
    if (m_defaultTopic.empty()) {
        FirstMatch match{{".html", ".htm"}, {}};
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, TakeFirstMatch, &match);
        // Stays empty when the archive holds no page, and Open then refuses the book.
        m_defaultTopic = match.found;
    }
    if (m_contentsFile.empty() || !Read(m_contentsFile)) {
        FirstMatch match{{".hhc"}, {}};
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, TakeFirstMatch, &match);
        m_contentsFile = match.found;
    }
}

}  // namespace pixmetra::help
