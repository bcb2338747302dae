#pragma once

// Shared by the benchmarks that feed routines 1 MiB inputs built to be hard for them.
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

namespace corpgather::bench {

constexpr std::size_t kHostileSize = 1 << 20;

// `piece` repeated up to kHostileSize bytes, then `tail`.
inline std::string Fill(std::string_view piece, std::string_view tail = {}) {
    std::string text;
    text.reserve(kHostileSize + tail.size() + piece.size());
    while (text.size() + tail.size() < kHostileSize)
        text += piece;
    text += tail;
    return text;
}

// One benchmark "<name>/<shape>" per subject and each of its inputs, in ms per call;
// `shapes(subject)` gives the named inputs.
template <class Subjects, class Shapes>
void RegisterPerShape(const Subjects& subjects, Shapes shapes) {
    for (const auto& subject : subjects) {
        for (auto& [shape, input] : shapes(subject)) {
            benchmark::RegisterBenchmark((std::string(subject.name) + "/" + shape).c_str(),
                                         [&subject, input](benchmark::State& state) {
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(subject.call(input));
                                             state.SetBytesProcessed(static_cast<int64_t>(
                                                 state.iterations() * input.size()));
                                         })
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace corpgather::bench
