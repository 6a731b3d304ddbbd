// Read-only access to a compiled HTML Help file through chmlib.
#pragma once

#include "app/help/HelpBook.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct chmFile;

namespace pixmetra::help {

// Our help book is well under a megabyte; anything far larger is not ours.
inline constexpr std::uint64_t kMaxHelpFileBytes = 64u * 1024u * 1024u;
// One page or picture is never larger than the whole book should be.
inline constexpr std::uint64_t kMaxObjectBytes = 16u * 1024u * 1024u;

class ChmArchive : public HelpBook {
public:
    // Nothing when the path is not a regular file, is too large, or is not
    // a compiled help file.
    static std::unique_ptr<ChmArchive> Open(const std::string& path);
    ~ChmArchive() override;
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // objectPath as in the archive ("/index.html"); a missing leading slash
    // is added. Nothing when absent or larger than kMaxObjectBytes.
    std::optional<std::string> Read(const std::string& objectPath) const { return Read(objectPath, kMaxObjectBytes); }
    std::optional<std::string> Read(const std::string& objectPath, std::uint64_t maxBytes) const override;

    // Archive paths with a leading slash; empty when the book has none.
    const std::string& DefaultTopic() const { return m_defaultTopic; }
    const std::string& ContentsFile() const { return m_contentsFile; }
    const std::string& Title() const { return m_title; }

private:
    explicit ChmArchive(chmFile* file);
    void ReadSystemFile();
    void FillMissingEntries();

    chmFile* m_file;
    std::string m_defaultTopic;
    std::string m_contentsFile;
    std::string m_title;
};

}  // namespace pixmetra::help
