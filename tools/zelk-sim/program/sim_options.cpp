#include "sim_options.h"

#include <cctype>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

// "--name=value" or "--name value": the value, advancing past it.
std::string optionValue(const std::vector<std::string>& arguments, size_t& i, const std::string& name) {
  const std::string& argument = arguments[i];
  if (argument.size() > name.size() && argument[name.size()] == '=') return argument.substr(name.size() + 1);
  if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
  return arguments[++i];
}

bool isOption(const std::string& argument, const std::string& name) {
  return argument == name || argument.compare(0, name.size() + 1, name + "=") == 0;
}

int parseTraceLevel(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 9;
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) throw UsageError("--trace needs a level of 0 or more, got \"" + text + "\"");
  return std::stoi(text);
}

Transcript::Format parseFormat(const std::string& text) {
  if (text == "text") return Transcript::Format::Text;
  if (text == "jsonl") return Transcript::Format::Jsonl;
  if (text == "counts") return Transcript::Format::Counts;
  throw UsageError("--format is text, jsonl or counts, got \"" + text + "\"");
}

}  // namespace

Options Options::parse(const std::vector<std::string>& arguments) {
  Options options;
  bool onlyScenarios = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (onlyScenarios || argument == "-" || argument.empty() || argument[0] != '-') {
      options.scenarios.push_back(argument);
    } else if (argument == "--") {
      onlyScenarios = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-i" || argument == "--interactive") {
      options.interactive = true;
    } else if (argument == "--no-contracts") {
      options.contracts = false;
    } else if (isOption(argument, "--trace")) {
      options.traceLevel = parseTraceLevel(optionValue(arguments, i, "--trace"));
    } else if (isOption(argument, "--format")) {
      options.format = parseFormat(optionValue(arguments, i, "--format"));
    } else if (isOption(argument, "--module")) {
      options.modulePath = optionValue(arguments, i, "--module");
      if (options.modulePath.empty()) throw UsageError("--module needs a path");
    } else {
      throw UsageError("unknown option " + argument);
    }
  }
  return options;
}

std::string Options::usage() {
  return R"(Usage: zelk-sim [options] [SCENARIO ...]

Hosts the Zelk module without a printer: loads the module library, drives
its lifecycle, plays the engine side and the module's clients, and writes
every call that crosses the module's boundary as a transcript on standard
output. Each SCENARIO file is run in turn ("-" reads standard input); with
none and without -i, the built-in demo runs (scenarios/demo.zsc).

Options:
  -i, --interactive   after any SCENARIO, a prompt (zelk> ) running one
                      command line at a time; "help" lists the commands,
                      "help COMMAND" explains one, "quit" leaves
  --trace N           show trace lines of level N and below (default 0: none)
  --no-contracts      contract checking disabled
  --format text|jsonl|counts
                      transcript as text lines (default), one JSON object
                      per line (fields: tools/zelk-sim/README.md), or only
                      the number of steps and of lines of each kind, at the
                      end (for load runs; expect lines cannot be used)
  --module PATH       the module library (default: the one beside zelk-sim)
  -h, --help          this text
  --version           the simulator's version

Exit status: 0 when every command ran and every expect held, 1 when an
expect failed, 2 for a usage error, an unreadable file or a line that does
not parse (reported as FILE:LINE: what was expected).
)";
}

}  // namespace zelksim
