#include "sheet/SheetCropMarks.h"

#include "sheet/PackingPieces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pixmetra {
namespace {

// Beyond this from a corner no print can shorten its mark.
constexpr double kMarkReachMm = kSheetMarkClearanceMm + kSheetMarkLengthMm + kSheetMarkClearanceMm;

struct Ray {
    double x, y;    // a print's corner
    double dx, dy;  // outwards along one of its edges
};

// The prints by their top edge, so that those near a corner are found
// without looking at every print of a long roll.
class PrintsByTop {
public:
    explicit PrintsByTop(const std::vector<MmRect>& prints) : m_prints(prints), m_order(prints.size())
    {
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            m_order[i] = i;
            m_tallest = std::max(m_tallest, prints[i].height);
        }
        std::sort(m_order.begin(), m_order.end(),
                  [&](std::size_t a, std::size_t b) { return prints[a].top < prints[b].top; });
    }

    // Each print reaching from above `from` down to below `to`, or between.
    template <typename Visit>
    void Between(double from, double to, Visit&& visit) const
    {
        const double earliest = from - m_tallest - kPackSlackMm;
        auto it = std::lower_bound(m_order.begin(), m_order.end(), earliest,
                                   [&](std::size_t i, double top) { return m_prints[i].top < top; });
        for (; it != m_order.end() && m_prints[*it].top <= to + kPackSlackMm; ++it) {
            if (m_prints[*it].Bottom() >= from - kPackSlackMm)
                visit(*it, m_prints[*it]);
        }
    }

private:
    const std::vector<MmRect>& m_prints;
    std::vector<std::size_t> m_order;
    double m_tallest = 0.0;
};

struct Reach {
    double length;
    bool blocked;            // by a print, not by the area's edge
    std::size_t by = 0;      // that print
    bool shareLine = false;  // whose edge lies on the ray's line: its own corner has the same mark
};

Reach ReachOf(const Ray& ray, const PrintsByTop& prints, const MmRect& area)
{
    Reach reach{ray.dx > 0   ? area.Right() - ray.x
                : ray.dx < 0 ? ray.x - area.left
                : ray.dy > 0 ? area.Bottom() - ray.y
                             : ray.y - area.top,
                false};
    const double slack = kPackSlackMm;
    const bool across = ray.dy == 0.0;
    const double from = across ? ray.y : std::min(ray.y, ray.y + ray.dy * kMarkReachMm);
    const double to = across ? ray.y : std::max(ray.y, ray.y + ray.dy * kMarkReachMm);
    prints.Between(from, to, [&](std::size_t index, const MmRect& p) {
        double distance = 0.0;
        bool shareLine = false;
        if (across) {
            distance = ray.dx > 0 ? p.left - ray.x : ray.x - p.Right();
            shareLine = std::fabs(ray.y - p.top) < slack || std::fabs(ray.y - p.Bottom()) < slack;
        } else {
            if (ray.x < p.left - slack || ray.x > p.Right() + slack)
                return;
            distance = ray.dy > 0 ? p.top - ray.y : ray.y - p.Bottom();
            shareLine = std::fabs(ray.x - p.left) < slack || std::fabs(ray.x - p.Right()) < slack;
        }
        // The corner's own print, and those behind the ray, do not stop it.
        if (distance < -slack || distance > kMarkReachMm)
            return;
        if (distance < reach.length) {
            reach = Reach{distance, true, index, shareLine};
        }
    });
    return reach;
}

}  // namespace

std::vector<MmLine> SheetCropMarks(const std::vector<MmRect>& prints, const MmRect& printable)
{
    const PrintsByTop byTop(prints);
    std::vector<MmLine> marks;
    for (std::size_t i = 0; i < prints.size(); ++i) {
        const MmRect& r = prints[i];
        const Ray rays[] = {
            {r.left, r.top, -1, 0},        {r.left, r.top, 0, -1},        {r.Right(), r.top, 1, 0},
            {r.Right(), r.top, 0, -1},     {r.left, r.Bottom(), -1, 0},   {r.left, r.Bottom(), 0, 1},
            {r.Right(), r.Bottom(), 1, 0}, {r.Right(), r.Bottom(), 0, 1},
        };
        for (const Ray& ray : rays) {
            const Reach reach = ReachOf(ray, byTop, printable);
            // Two prints whose edges line up across a gap mark it once, from the first.
            if (reach.blocked && reach.shareLine && reach.by < i)
                continue;
            const double start = kSheetMarkClearanceMm;
            const double end = std::min(start + kSheetMarkLengthMm,
                                        reach.blocked ? reach.length - kSheetMarkClearanceMm : reach.length);
            if (end - start < kSheetMarkShortestMm)
                continue;
            MmLine mark{ray.x + ray.dx * start, ray.y + ray.dy * start, ray.x + ray.dx * end, ray.y + ray.dy * end};
            if (mark.x1 > mark.x2)
                std::swap(mark.x1, mark.x2);
            if (mark.y1 > mark.y2)
                std::swap(mark.y1, mark.y2);
            marks.push_back(mark);
        }
    }
    return marks;
}

}  // namespace pixmetra
