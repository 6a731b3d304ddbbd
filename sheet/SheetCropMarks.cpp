#include "sheet/SheetCropMarks.h"

#include "sheet/PackingPieces.h"

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

struct Ray {
    double x, y;    // a print's corner
    double dx, dy;  // outwards along one of its edges
};

// How far the ray runs before it meets a print or leaves the area; and
// whether a print stops it.
double Reach(const Ray& ray, const std::vector<MmRect>& prints, const MmRect& area, bool& blocked)
{
    double reach = ray.dx > 0   ? area.Right() - ray.x
                   : ray.dx < 0 ? ray.x - area.left
                   : ray.dy > 0 ? area.Bottom() - ray.y
                                : ray.y - area.top;
    blocked = false;
    const double slack = kPackSlackMm;
    for (const MmRect& p : prints) {
        double distance = 0.0;
        if (ray.dy == 0.0) {
            if (ray.y < p.top - slack || ray.y > p.Bottom() + slack)
                continue;
            distance = ray.dx > 0 ? p.left - ray.x : ray.x - p.Right();
        } else {
            if (ray.x < p.left - slack || ray.x > p.Right() + slack)
                continue;
            distance = ray.dy > 0 ? p.top - ray.y : ray.y - p.Bottom();
        }
        // The print the corner belongs to, and those behind the ray, do not stop it.
        if (distance < -slack)
            continue;
        if (distance < reach) {
            reach = distance;
            blocked = true;
        }
    }
    return reach;
}

bool SameMark(const MmLine& a, const MmLine& b)
{
    const double slack = 1e-6;
    return std::fabs(a.x1 - b.x1) < slack && std::fabs(a.y1 - b.y1) < slack && std::fabs(a.x2 - b.x2) < slack &&
           std::fabs(a.y2 - b.y2) < slack;
}

}  // namespace

std::vector<MmLine> SheetCropMarks(const std::vector<MmRect>& prints, const MmRect& printable)
{
    std::vector<MmLine> marks;
    for (const MmRect& r : prints) {
        const Ray rays[] = {
            {r.left, r.top, -1, 0},        {r.left, r.top, 0, -1},        {r.Right(), r.top, 1, 0},
            {r.Right(), r.top, 0, -1},     {r.left, r.Bottom(), -1, 0},   {r.left, r.Bottom(), 0, 1},
            {r.Right(), r.Bottom(), 1, 0}, {r.Right(), r.Bottom(), 0, 1},
        };
        for (const Ray& ray : rays) {
            bool blocked = false;
            const double reach = Reach(ray, prints, printable, blocked);
            const double start = kSheetMarkClearanceMm;
            const double end = std::min(start + kSheetMarkLengthMm, blocked ? reach - kSheetMarkClearanceMm : reach);
            if (end - start < kSheetMarkShortestMm)
                continue;
            MmLine mark{ray.x + ray.dx * start, ray.y + ray.dy * start, ray.x + ray.dx * end, ray.y + ray.dy * end};
            if (mark.x1 > mark.x2)
                std::swap(mark.x1, mark.x2);
            if (mark.y1 > mark.y2)
                std::swap(mark.y1, mark.y2);
            if (std::none_of(marks.begin(), marks.end(), [&](const MmLine& m) { return SameMark(m, mark); }))
                marks.push_back(mark);
        }
    }
    return marks;
}

}  // namespace pixmetra
