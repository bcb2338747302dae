/*
 * Times five text routines over one GBK page of just over 1 MiB, built once and shared. run()
 * passes that page to a routine and reports bytes per second. Each BM_ function chooses the
 * routine, and for BetweenText its markers, one of them GBK-encoded.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "text/gbk.h"
#include "text/text_markers.h"

namespace corpgather {
namespace {

// About 1 MB of GBK listing markup: some 100,000 tags, every other cell padded with "&nbsp;",
// and the contact block that the markers look for at the very end.
const std::string& page() {
    // Built on the first call only, so building the page is never part of a timed loop.
    static const std::string text = [] {
        const std::string cell = "<b>" + Utf8ToGbk("名称") + "&nbsp; 12</b>";
        const std::string plain = "<i>" + Utf8ToGbk("电话") + "0571</i>";
        std::string out;
        // Stops at the first size of 1 MiB or more, so the page ends slightly over.
        while (out.size() < (1u << 20))
            out += cell + plain;
        // The contact block comes last, so BetweenText must scan the whole page before it finds
        // its start marker.
        out += "<div id=\"contact\">" + Utf8ToGbk("联系方式：张先生") + "</div>";
        return out;
    }();
    return text;
}

void run(benchmark::State& state, std::string (*routine)(std::string_view)) {
    const std::string& text = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(routine(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_BetweenText(benchmark::State& state) {
    run(state,
        [](std::string_view text) { return BetweenText(text, "<div id=\"contact\">", "</div>"); });
}

void BM_BetweenTextGbkMarker(benchmark::State& state) {
    // Static, so the marker is converted once and the lambda needs no capture; only a lambda
    // without captures converts to the function pointer run() takes.
    static const std::string start = Utf8ToGbk("联系方式：");
    run(state, [](std::string_view text) { return BetweenText(text, start, "</div>"); });
}

void BM_StripTags(benchmark::State& state) {
    run(state, StripTags);
}

void BM_NbspToSpace(benchmark::State& state) {
    run(state, NbspToSpace);
}

void BM_GbkToUtf8(benchmark::State& state) {
    run(state, GbkToUtf8);
}

BENCHMARK(BM_BetweenText);
BENCHMARK(BM_BetweenTextGbkMarker);
BENCHMARK(BM_StripTags);
BENCHMARK(BM_NbspToSpace);
BENCHMARK(BM_GbkToUtf8);

}  // namespace
}  // namespace corpgather
