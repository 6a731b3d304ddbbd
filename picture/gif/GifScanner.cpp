/*
 * Keeps a scan position over borrowed GIF bytes and moves it by block or by frame. The methods
 * build a bounded view of the data for each call, hand it with the position to the gif:: walk
 * functions and store the position that comes back. SetData has to come before a scan; CountFrames
 * leaves the position where counting stopped, so ResetScan is needed before walking the same
 * frames again.
 */
#include "picture/gif/GifScanner.h"

#include "picture/gif/detail/GifBlocks.h"

namespace pixmetra {

bool GifScanner::HeaderFits() const
{
    // The sign test has to come first: -5 cast to unsigned and added to 13 would wrap to 8 and
    // pass as a short header.
    return m_nColorTableSize >= 0 &&
           gif::ScannerBytes(m_pData, m_nDataLength)
               .Contains(0, std::uint64_t{kHeaderLength} + static_cast<std::uint64_t>(m_nColorTableSize));
}

void GifScanner::SetData(const std::uint8_t* data, std::uint32_t length, std::int32_t colorTableSize)
{
    m_pData = data;
    m_nDataLength = length;
    m_nColorTableSize = colorTableSize;
    ResetScan();
}

void GifScanner::Clear()
{
    m_pData = nullptr;
    m_nDataLength = 0;
    m_nColorTableSize = 0;
    m_nScanPos = 0;
}

void GifScanner::ResetScan()
{
    if (HeaderFits()) {
        m_nScanPos = static_cast<std::int32_t>(kHeaderLength) + m_nColorTableSize;
    } else {
        // Nothing to walk: park at the end so every block reads as unrecognised.
        m_nScanPos = static_cast<std::int32_t>(gif::ScannerBytes(m_pData, m_nDataLength).Length());
    }
}

GifBlockKind GifScanner::CurrentBlockKind() const
{
    return gif::BlockKindAt(gif::ScannerBytes(m_pData, m_nDataLength), ScanPosition());
}

std::int32_t GifScanner::SubBlockChainLength(std::uint32_t offset) const
{
    return gif::ChainLengthAt(gif::ScannerBytes(m_pData, m_nDataLength), offset);
}

std::int32_t GifScanner::CurrentBlockLength() const
{
    return gif::BlockLengthAt(gif::ScannerBytes(m_pData, m_nDataLength), ScanPosition());
}

bool GifScanner::SkipBlock()
{
    if (m_pData == nullptr) {
        return false;
    }
    // Stepped on a copy, so the member changes only once the whole block is known to fit.
    std::uint64_t pos = ScanPosition();
    if (!gif::StepOverBlock(gif::ScannerBytes(m_pData, m_nDataLength), pos)) {
        return false;
    }
    MoveTo(pos);
    return true;
}

bool GifScanner::SkipFrame()
{
    if (m_pData == nullptr) {
        return false;
    }
    const gif::FrameWalk walk = gif::WalkFrame(gif::ScannerBytes(m_pData, m_nDataLength), ScanPosition());
    // Stored for an incomplete walk too, so the next call resumes at the block that stopped this
    // one.
    MoveTo(walk.nStop);
    return walk.bComplete;
}

std::int32_t GifScanner::CountFrames()
{
    ResetScan();
    std::int32_t count = 0;
    while (SkipFrame()) {
        ++count;
    }
    return count;
}

std::uint64_t GifScanner::ScanPosition() const
{
    return static_cast<std::uint64_t>(m_nScanPos);
}

void GifScanner::MoveTo(std::uint64_t pos)
{
    // Every walk stays within ScannerBytes, whose length fits the signed position.
    m_nScanPos = static_cast<std::int32_t>(pos);
}

}  // namespace pixmetra
