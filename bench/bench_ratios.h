#pragma once
// Ratio rows: each benchmark program measures a subject beside its reference
// in the same run and prints, after Google Benchmark's own report, one line
// per comparison:
//
//   ratio|<row>|<subject value>|<reference value>|<unit>|<ratio>|<goal>|<verdict>
//
// bench/run-benchmarks runs every bench_* program, collects these lines and
// prints them as one table. A program adds rows through RatioTable and runs
// its benchmarks through runWithRatios().

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelkbench {

// Google Benchmark's console report, keeping each run's counters by name so
// that the ratios can be formed once every benchmark has run. With
// repetitions, the median stands for the benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  // Without colour: the report is usually piped into the table script.
  CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.str();
      if (median || (run.run_type == Run::RT_Iteration && mMedians.count(name) == 0)) {
        mRuns[name] = run;
        if (median) mMedians[name] = true;
      }
    }
  }

  // The counter of the named benchmark (for example "items_per_second"), or
  // its real time per iteration in nanoseconds for "real_time_ns"; 0 when
  // the benchmark did not run (filtered out).
  double value(const std::string& benchmark, const std::string& counter) const {
    const auto run = mRuns.find(benchmark);
    if (run == mRuns.end()) return 0;
    if (counter == "real_time_ns") {
      return run->second.GetAdjustedRealTime() * multiplierToNanoseconds(run->second.time_unit);
    }
    const auto found = run->second.counters.find(counter);
    return found == run->second.counters.end() ? 0 : static_cast<double>(found->second);
  }

private:
  static double multiplierToNanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kNanosecond:
        break;
    }
    return 1;
  }

  std::map<std::string, Run> mRuns;
  std::map<std::string, bool> mMedians;
};

// How a ratio is judged against its goal.
enum class Better { Higher, Lower };

struct RatioRow {
  std::string row;        // what is compared, e.g. "throughput 1->1: active object / strand"
  std::string subject;    // benchmark name of the subject
  std::string reference;  // benchmark name of the reference
  std::string counter;    // counter compared, see CollectingReporter::value
  std::string unit;       // unit of the counter as printed
  Better better;          // whether a higher or a lower ratio is the good side
  double goal;            // the ratio to reach; 0 for none
};

inline void printRatioRow(const RatioRow& row, double subject, double reference) {
  const double ratio = reference == 0 ? 0 : subject / reference;
  std::string goal = "-";
  std::string verdict = "-";
  if (row.goal > 0) {
    goal = std::string(row.better == Better::Higher ? ">= " : "<= ") + std::to_string(row.goal).substr(0, 4);
    const bool met = row.better == Better::Higher ? ratio >= row.goal : ratio <= row.goal;
    verdict = met ? "met" : "MISSED";
  }
  std::printf("ratio|%s|%.4g|%.4g|%s|%.3f|%s|%s\n", row.row.c_str(), subject, reference, row.unit.c_str(), ratio,
              goal.c_str(), verdict.c_str());
}

// Runs the registered benchmarks (after Google Benchmark has taken its own
// options from argv) and prints the rows; returns the exit status.
inline int runWithRatios(int argc, char** argv, const std::vector<RatioRow>& rows) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  for (const RatioRow& row : rows) {
    const double subject = reporter.value(row.subject, row.counter);
    const double reference = reporter.value(row.reference, row.counter);
    if (subject > 0 && reference > 0) printRatioRow(row, subject, reference);
  }
  return 0;
}

}  // namespace zelkbench
