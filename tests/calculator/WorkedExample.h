// A worked example of "Berechnen" as one table row, built by named steps so
// that a reader sees which number is the paper and which the resolution:
// Example("A4").Paper(21, 29.7).Dpi(300, 300).Shows({...}). An input not
// named is 0; a row type adds the steps of its own mode.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "tests/calculator/ResultRows.h"

#include <ostream>

namespace pixmetra::test {

template <typename Row>
struct WorkedExample {
    const char* name = "";
    const char* mode = "";
    double paperH = 0.0, paperV = 0.0;
    int dpiH = 0, dpiV = 0;
    int pixelsH = 0, pixelsV = 0;
    int ccd = kCcdNone;
    ResultRows rows;

    Row& Paper(double h, double v)
    {
        paperH = h;
        paperV = v;
        return Self();
    }
    Row& Dpi(int h, int v)
    {
        dpiH = h;
        dpiV = v;
        return Self();
    }
    Row& Pixels(int h, int v)
    {
        pixelsH = h;
        pixelsV = v;
        return Self();
    }
    Row& Ccd(int type)
    {
        ccd = type;
        return Self();
    }
    Row& Shows(const ResultRows& results)
    {
        rows = results;
        return Self();
    }

    static Row Named(const char* name, const char* mode)
    {
        Row row;
        row.name = name;
        row.mode = mode;
        return row;
    }

protected:
    Row& Self() { return static_cast<Row&>(*this); }
};

template <typename Row>
std::ostream& operator<<(std::ostream& out, const WorkedExample<Row>& row)
{
    return out << row.name;
}

}  // namespace pixmetra::test
