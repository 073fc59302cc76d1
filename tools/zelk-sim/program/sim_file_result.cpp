/*
 * Turns the result of one scenario file into JSON and back, and settles which exit status counts
 * when several are at hand. Statuses are compared by rank, not by number: 0 to 4 rank as they are,
 * and the rest, negative ones included, share the highest rank. When a child left no result,
 * unreportedResult makes one up from its process status or the interruption, so that the parent
 * has a result either way.
 */
#include "sim_file_result.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace zelksim {
namespace {

constexpr int kCrashRank = 5;

// 0 to 4 in that order, then any other status: a crash's.
int rank(int status) { return status >= 0 && status < kCrashRank ? status : kCrashRank; }

nlohmann::json toJson(const std::vector<ReportedProblem>& problems) {
  nlohmann::json list = nlohmann::json::array();
  for (const ReportedProblem& p : problems) {
    list.push_back({{"file", p.at.file}, {"line", p.at.line}, {"message", p.message}, {"detail", p.detail}});
  }
  return list;
}

// A missing key or a wrong type throws a JSON exception, which readFileResult turns into false.
std::vector<ReportedProblem> problemsOf(const nlohmann::json& list) {
  std::vector<ReportedProblem> problems;
  for (const nlohmann::json& p : list) {
    problems.push_back({{p.at("file").get<std::string>(), p.at("line").get<int>()},
                        p.at("message").get<std::string>(),
                        p.at("detail").get<std::string>()});
  }
  return problems;
}

nlohmann::json toJson(const std::vector<StepOutput>& outputs) {
  nlohmann::json list = nlohmann::json::array();
  for (const StepOutput& step : outputs) list.push_back({{"line", step.line}, {"lines", step.lines}});
  return list;
}

std::vector<StepOutput> outputsOf(const nlohmann::json& list) {
  std::vector<StepOutput> outputs;
  for (const nlohmann::json& step : list) {
    outputs.push_back({step.at("line").get<int>(), step.at("lines").get<std::vector<std::string>>()});
  }
  return outputs;
}

}  // namespace

std::string FileResult::summary() const {
  std::string text = file + ": " + counted(steps, "step") + ", " + counted(expectations, "expectation") + ", " +
                     std::to_string(failures.size()) + " failed";
  if (!errors.empty()) {
    const ReportedProblem& error = errors.front();
    // A problem of no line kept the file from running; its message is told already.
    text += error.at.line > 0 ? "; stopped at line " + std::to_string(error.at.line) : "; not run";
  }
  return text;
}

// On equal rank the first status stays: 139 and 134 give 139, and 134 and 139 give 134.
int worseStatus(int a, int b) { return rank(b) > rank(a) ? b : a; }

int settledStatus(int processStatus, int resultStatus) {
  // A process status of 139 with a result of 0 settles to 0, while 3 with a result of 0 stays 3,
  // as a sanitizer speaks only when the process ends. If both are crashes, the process's own
  // status counts.
  const bool crashed = rank(processStatus) == kCrashRank;
  return crashed && rank(resultStatus) < kCrashRank ? resultStatus : processStatus;
}

FileResult unreportedResult(const std::string& file, int processStatus, int interruption) {
  constexpr int kUsage = 2;
  FileResult result;
  result.file = file;
  if (interruption != 0) {
    // An interruption by signal 2 gives 130, whatever status the process ended with.
    result.status = 128 + interruption;
    result.errors.push_back({{file, 0}, "interrupted while it ran", ""});
  } else {
    // The usage status is the floor: 0 and 1 become 2, while 3 stays 3 and 139 stays 139.
    result.status = worseStatus(processStatus, kUsage);
    result.errors.push_back(
        {{file, 0}, "its process ended with status " + std::to_string(processStatus) + " and no result", ""});
  }
  return result;
}

bool writeFileResult(const FileResult& result, const std::string& path) {
  // notRun is not written, so a result read back leaves that field as the caller had it.
  const nlohmann::json json = {{"file", result.file},
                               {"status", result.status},
                               {"steps", result.steps},
                               {"expectations", result.expectations},
                               {"seconds", result.seconds},
                               {"failures", toJson(result.failures)},
                               {"errors", toJson(result.errors)},
                               {"outputs", toJson(result.outputs)}};
  std::ofstream out(path, std::ios::binary);
  // Replaced, not failing, where a text is not valid UTF-8.
  out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushed before the test, so that a write that fails only when the buffer goes out is noticed
  // too.
  return static_cast<bool>(out.flush());
}

// As the fields are filled in turn, a result that turns out to be malformed halfway leaves the
// earlier ones changed; use it only after true.
bool readFileResult(const std::string& path, FileResult& result) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    const nlohmann::json json = nlohmann::json::parse(in);
    result.file = json.at("file").get<std::string>();
    result.status = json.at("status").get<int>();
    result.steps = json.at("steps").get<int>();
    result.expectations = json.at("expectations").get<int>();
    result.seconds = json.at("seconds").get<double>();
    result.failures = problemsOf(json.at("failures"));
    result.errors = problemsOf(json.at("errors"));
    result.outputs = outputsOf(json.at("outputs"));
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace zelksim
