// Cost of the recalculation (PoprawZawartosc) from each kind of source field, and of a whole typed value
// (EnterValue: clear, type, Enter) as the window and the command-line converter run it.
//
// Recalculation/<standard>/<source>: the source holds the text the recalculation itself writes back, so repeating
// it on the same model does the full work every time without any reset.
// CopyModel/<standard> and CopyAndRecalculation/<standard>/<source>: the same from a fresh copy of the prepared
// model each time (as the converter does per value); subtract CopyModel to compare with Recalculation.
#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/recalculation.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace codarvine;

namespace {

struct Source {
    FieldId field;
    std::string_view kind; // in the benchmark's name
    std::string_view text; // what the recalculation shows in the source for this value
};

struct Standard {
    int position;
    std::string_view name;
    std::vector<Source> sources;
};

// One code per standard in every kind of source: EM4100 0012345678 and 7-byte UID 04123456789ABC.
const std::vector<Standard>& Standards() {
    static const std::vector<Standard> standards{
        {0,
         "EM4100",
         {
             {FieldId::EditDane, "EditDane", "FF80032992A63E30"},
             {FieldId::EditHex, "EditHex", "0012345678"},
             {FieldId::EditHexR, "EditHexR", "7856341200"},
             {FieldId::Edit8H10D, "Edit8H10D", "0305419896"},
             {FieldId::Edit8H10DR, "Edit8H10DR", "1446253056"},
             {FieldId::EditWEG24A, "EditWEG24A", "052,22136"},
         }},
        {16,
         "NTAG7B",
         {
             {FieldId::EditDane, "EditDane", "041234AA56789ABC08xxxxxxxxxxxxxx"},
             {FieldId::EditHex, "EditHex", "04123456789ABC"},
             {FieldId::EditHexR, "EditHexR", "BC9A7856341204"},
             {FieldId::Edit16H20D, "Edit16H20D", "00001145915905186492"},
             {FieldId::Edit16H20DR, "Edit16H20DR", "00053087137254609412"},
             {FieldId::EditWEG32A, "EditWEG32A", "22136,39612"},
         }},
    };
    return standards;
}

const ChipCatalogue& Catalogue() {
    static const ChipCatalogue catalogue = BuildChipCatalogue();
    return catalogue;
}

FieldModel Prepared(int position) {
    FieldModel model;
    StartUp(model, Catalogue());
    SelectStandard(model, Catalogue(), position);
    return model;
}

// The standard applied and the source's text set, then recalculated once so every field shows this code.
// Returns false when the text is not what the recalculation writes back (the benchmark would then measure a
// different value from the second iteration on).
bool PrepareSource(FieldModel& model, const Source& source) {
    model[source.field].text = std::string(source.text);
    PoprawZawartosc(model, source.field);
    return model.text(source.field) == source.text && model[source.field].colour != FieldColour::Red;
}

void Recalculation(benchmark::State& state, int position, Source source) {
    FieldModel model = Prepared(position);
    if (!PrepareSource(model, source)) {
        state.SkipWithError("the source text is not written back unchanged");
        return;
    }
    for (auto _ : state) {
        PoprawZawartosc(model, source.field);
        benchmark::DoNotOptimize(model);
    }
}

void CopyModel(benchmark::State& state, int position) {
    const FieldModel prepared = Prepared(position);
    FieldModel model = prepared;
    for (auto _ : state) {
        model = prepared;
        benchmark::DoNotOptimize(model);
    }
}

void CopyAndRecalculation(benchmark::State& state, int position, Source source) {
    FieldModel prepared = Prepared(position);
    if (!PrepareSource(prepared, source)) {
        state.SkipWithError("the source text is not written back unchanged");
        return;
    }
    FieldModel model = prepared;
    for (auto _ : state) {
        model = prepared;
        PoprawZawartosc(model, source.field);
        benchmark::DoNotOptimize(model);
    }
}

// Clear, type the value key by key, Enter. A value that fills the box starts the recalculation with its last key
// and Enter starts it again, so this is two recalculations plus the typing.
void WholeValue(benchmark::State& state, int position, Source source) {
    FieldModel model = Prepared(position);
    if (!EnterValue(model, source.field, source.text)) {
        state.SkipWithError("the value could not be read");
        return;
    }
    for (auto _ : state) {
        EnterValue(model, source.field, source.text);
        benchmark::DoNotOptimize(model);
    }
}

// With --benchmark_repetitions the minimum is reported beside mean, median and deviation: on a shared machine the
// median shows what the neighbours left over, the minimum what the code itself needs.
benchmark::internal::Benchmark* WithMinimum(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics("min",
                                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// Registered by name at start-up, one per standard and source.
[[maybe_unused]] const bool kRegistered = [] {
    for (const Standard& standard : Standards()) {
        const std::string s(standard.name);
        WithMinimum(benchmark::RegisterBenchmark(("CopyModel/" + s).c_str(), CopyModel, standard.position));
        for (const Source& source : standard.sources) {
            const std::string tail = s + "/" + std::string(source.kind);
            WithMinimum(benchmark::RegisterBenchmark(("Recalculation/" + tail).c_str(), Recalculation,
                                                     standard.position, source));
            WithMinimum(benchmark::RegisterBenchmark(("CopyAndRecalculation/" + tail).c_str(), CopyAndRecalculation,
                                                     standard.position, source));
            WithMinimum(
                benchmark::RegisterBenchmark(("EnterValue/" + tail).c_str(), WholeValue, standard.position, source));
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
