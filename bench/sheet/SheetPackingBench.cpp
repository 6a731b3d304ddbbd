// Laying out print orders: a large mixed order on A4 sheets and on a roll,
// the most prints each takes, and the exhaustive search on its worst order.
// Counters give the sheets used beside the least the prints' area allows,
// and the unused paper.
#include "calculator/PaperPresets.h"
#include "sheet/ExactPacking.h"
#include "sheet/SheetPacking.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace pixmetra;

OrderedPrint Print(const char* preset, int copies)
{
    const PaperPreset* paper = FindPaperPreset(preset);
    return OrderedPrint{preset, paper->widthCm * kMillimetresPerCentimetre, paper->heightCm * kMillimetresPerCentimetre,
                        copies};
}

// 200 prints: what a holiday order with passport photos might hold.
std::vector<OrderedPrint> LargeOrder()
{
    return {Print("foto-9x13", 70),  Print("foto-10x15", 60), Print("foto-13x18", 30),
            Print("pass-35x45", 24), Print("2x2in", 8),       Print("foto-10x10", 8)};
}

double LeastSheets(const std::vector<OrderedPrint>& order, const SheetPaper& paper, const SheetSpacing& spacing)
{
    double area = 0.0;
    for (const OrderedPrint& p : order)
        area += (p.width + spacing.gap) * (p.height + spacing.gap) * p.copies;
    const double room =
        (paper.width - 2 * spacing.margin + spacing.gap) * (paper.height - 2 * spacing.margin + spacing.gap);
    return std::ceil(area / room);
}

void LargeOrderOnA4(benchmark::State& state)
{
    const SheetPaper a4{210.0, 297.0, false};
    const SheetSpacing spacing;
    const std::vector<OrderedPrint> order = LargeOrder();
    SheetPlan plan;
    for (auto _ : state) {
        plan = PackSheets(a4, spacing, order);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["sheets"] = double(plan.sheets.size());
    state.counters["least_by_area"] = LeastSheets(order, a4, spacing);
    state.counters["unused_percent"] = plan.UnusedPercent();
}
BENCHMARK(LargeOrderOnA4)->Unit(benchmark::kMillisecond);

// The most prints the layout takes, of the large order's sizes.
void MostPrintsOnA4(benchmark::State& state)
{
    const SheetPaper a4{210.0, 297.0, false};
    const SheetSpacing spacing;
    std::vector<OrderedPrint> order = LargeOrder();
    for (OrderedPrint& print : order)
        print.copies *= int(kMostSheetPrints / 200);
    SheetPlan plan;
    for (auto _ : state) {
        plan = PackSheets(a4, spacing, order);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["sheets"] = double(plan.sheets.size());
    state.counters["least_by_area"] = LeastSheets(order, a4, spacing);
}
BENCHMARK(MostPrintsOnA4)->Unit(benchmark::kMillisecond);

void LargeOrderOnARoll(benchmark::State& state)
{
    const SheetPaper roll{305.0, 0.0, true};
    const SheetSpacing spacing;
    const std::vector<OrderedPrint> order = LargeOrder();
    SheetPlan plan;
    for (auto _ : state) {
        plan = PackSheets(roll, spacing, order);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["length_mm"] = plan.sheets.empty() ? 0.0 : plan.sheets[0].height;
    state.counters["unused_percent"] = plan.UnusedPercent();
}
BENCHMARK(LargeOrderOnARoll)->Unit(benchmark::kMillisecond);

// The exhaustive search alone, which the layout runs on orders of up to
// ten prints that it could not fit on as few sheets as their area allows:
// small prints of few sizes have the most outlines per subset.
// A roll as long as the most prints a roll takes.
void MostPrintsOnARoll(benchmark::State& state)
{
    const SheetPaper roll{305.0, 0.0, true};
    const SheetSpacing spacing;
    std::vector<OrderedPrint> order = LargeOrder();
    for (OrderedPrint& print : order)
        print.copies *= int(state.range(0) / 200);
    SheetPlan plan;
    for (auto _ : state) {
        plan = PackSheets(roll, spacing, order);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["length_mm"] = plan.sheets.empty() ? 0.0 : plan.sheets[0].height;
    state.counters["unused_percent"] = plan.UnusedPercent();
}
BENCHMARK(MostPrintsOnARoll)->Arg(kMostRollPrints)->Unit(benchmark::kMillisecond);

void LargestExhaustiveSearch(benchmark::State& state)
{
    const double gap = kSheetGapMm;
    std::vector<Piece> pieces;
    const auto add = [&](const char* preset, int copies) {
        const OrderedPrint print = Print(preset, copies);
        for (int c = 0; c < copies; ++c)
            pieces.push_back(Piece{print.width + gap, print.height + gap});
    };
    add("pass-35x45", int(kExactPackingPieces) - 4);
    add("2x2in", 2);
    add("foto-9x13", 2);
    std::size_t sheets = 0;
    for (auto _ : state) {
        const std::optional<std::vector<PackedBin>> bins =
            PackExactly(pieces, 210.0 - 2 * kSheetMarginMm + gap, 297.0 - 2 * kSheetMarginMm + gap, false);
        sheets = bins ? bins->size() : 0;
        benchmark::DoNotOptimize(sheets);
    }
    state.counters["sheets"] = double(sheets);
}
BENCHMARK(LargestExhaustiveSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
