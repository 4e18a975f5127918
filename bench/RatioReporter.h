#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavobench {

// Collects the times per iteration of every benchmark for the ratios printed at the end. The
// CPU time ratio is the steadier one on a busy machine; syncing waits for the disk, which only
// real time shows.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `labelWidth`: the column of the ratio's label; `showNames`: the two benchmarks' names
    // follow the ratios.
    explicit RatioReporter(int labelWidth = 44, bool showNames = false)
        : m_labelWidth(labelWidth), m_showNames(showNames) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(),
                                                 run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The heading of the ratio table.
    void PrintHeading(const char* title) const {
        std::printf("\n%s\n%-*s %7s %7s\n", title, m_labelWidth, "", "real", "CPU");
    }

    // Real and CPU time of `a` over those of `b`; nothing when either did not run.
    void PrintRatio(const char* what, const std::string& a, const std::string& b) const {
        const auto x = m_times.find(a);
        const auto y = m_times.find(b);
        if (x == m_times.end() || y == m_times.end() || y->second.first <= 0 ||
            y->second.second <= 0)
            return;
        std::printf("%-*s %7.2f %7.2f", m_labelWidth, what, x->second.first / y->second.first,
                    x->second.second / y->second.second);
        if (m_showNames) std::printf("   %s / %s", a.c_str(), b.c_str());
        std::printf("\n");
    }

private:
    int m_labelWidth;
    bool m_showNames;
    std::map<std::string, std::pair<double, double>> m_times;  // real, CPU
};

}  // namespace tavobench
