/*
 * Turns the command line into an Options value, or throws a UsageError that says what is wrong.
 * parse() has declareOptions() describe the options to a CLI11 app, whose callbacks check single
 * values with the small parse functions and write them straight into the Options. Rules that join
 * several options wait until the whole line is read, since options may come in any order. The
 * check functions then run in a fixed order: checkBless() sets the bless flag and
 * checkFaultOptions() the scenario list that later checks read. usage() feeds the same
 * declarations to a second app to build the help text.
 */
#include "sim_options.h"

#include <CLI/CLI.hpp>
#include <cctype>

#include "sim_usage_error.h"

namespace zelksim {
namespace {

// Takes plain digits alone, so a sign, a space or an empty text is refused. The limit of nine
// digits keeps the largest value, 999999999, within a 32-bit int, so std::stoi cannot overflow.
int parseTraceLevel(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 9;
  // The cast matters: std::isdigit is undefined for a negative char, which a byte above 127 can
  // be.
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) throw UsageError("--trace needs a level of 0 or more, got \"" + text + "\"");
  return std::stoi(text);
}

// The names are matched exactly, so "Text" is refused. Counts keeps no transcript lines, which is
// why checkBless() and checkServe() refuse it later.
Transcript::Format parseFormat(const std::string& text) {
  if (text == "text") return Transcript::Format::Text;
  if (text == "jsonl") return Transcript::Format::Jsonl;
  if (text == "counts") return Transcript::Format::Counts;
  if (text == "mermaid") return Transcript::Format::Mermaid;
  throw UsageError("--format is text, jsonl, counts or mermaid, got \"" + text + "\"");
}

// An empty path must not get through: main reads an empty modulePath as "no --module given" and
// would load the default library instead.
std::string parseModulePath(const std::string& text) {
  if (text.empty()) throw UsageError("--module needs a path");
  return text;
}

// A count of N or more, for the option NAME.
int parseCount(const std::string& name, const std::string& text, int least) {
  // Six digits at most, so the value is 999999 or less and fits an int.
  bool digits = !text.empty() && text.size() <= 6;
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  // The order of the two tests matters: std::stoi runs on nothing but checked digits, as it would
  // throw its own exception, not a UsageError, on other text. With a least of 1, "0" fails the
  // second test and "abc" the first.
  if (!digits || std::stoi(text) < least) {
    throw UsageError(name + " needs a number of " + std::to_string(least) + " or more, got \"" + text + "\"");
  }
  return std::stoi(text);
}

// An empty junitPath means that no report was asked for, so an empty argument is refused here
// rather than silently writing none.
std::string parseReportPath(const std::string& text) {
  if (text.empty()) throw UsageError("--junit needs a file");
  return text;
}

// A positive count of at most nine digits, for OPTION.
long long parseCount(const std::string& option, const std::string& text) {
  // Refusing a leading zero rules out 0 itself without a look at the value, and "007" as well; the
  // other overload takes leading zeros.
  bool digits = !text.empty() && text.size() <= 9 && text.front() != '0';
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) throw UsageError(option + " needs a number of 1 or more, got \"" + text + "\"");
  // Nine digits also fit an int, so the callers that cast the result to int lose nothing.
  return std::stoll(text);
}

// NAME#K: a call's name as a fault sweep reports it, and which of its calls.
void parseFailAt(const std::string& text, Options& options) {
  // The last '#' parts name and number: "engine.getEiItem#2" gives the name "engine.getEiItem" and
  // the call 2.
  const size_t hash = text.rfind('#');
  // Without a '#', hash is npos and name becomes the whole text; the test below throws before hash
  // + 1 could wrap round to 0.
  const std::string name = text.substr(0, hash);
  if (hash == std::string::npos || name.empty() || name.find('.') == std::string::npos) {
    throw UsageError("--fail-at needs a call and its number, as a sweep reports it: engine.getEiItem#2, got \"" + text +
                     "\"");
  }
  options.failAtName = name;
  // For "engine.getEiItem#" the rest is an empty string, which parseCount refuses. The number is
  // thus 1 or more, and the check functions take a failAtOccurrence above 0 as the sign that
  // --fail-at was given.
  options.failAtOccurrence = parseCount("--fail-at", text.substr(hash + 1));
}

// Printed as it stands, line breaks included, so the lines must be kept short by hand. usage()
// puts it below the usage line.
constexpr const char* kDescription = R"(Hosts the Zelk module without a printer: loads the module library, drives
its lifecycle, plays the engine side and the module's clients, and writes
every call that crosses the module's boundary as a transcript on standard
output. Each SCENARIO file is run in turn ("-" reads standard input); with
none and without -i, the built-in demo runs (scenarios/demo.zsc). Several
files without -i each run in a process of their own, against a fresh
module; with -i the files and then the prompt share one process.

After each file a summary goes to standard error (N steps, N expectations,
N failed); a failed expectation is told there too, as FILE:LINE: what was
expected, followed by the lines of its step that come closest.
)";

constexpr const char* kFooter = R"(Exit status: 0 when every command ran and every expect held, 1 when an
expect failed, 2 for a usage error, an unreadable file or a line that does
not parse (reported as FILE:LINE: what was expected), 3 when a sanitizer
build found a fault, 4 when a step did not finish within --timeout, 128 + N
for a run of several files ended by signal N (SIGINT, SIGTERM). A file is read whole
before its first line runs: one with a line that does not parse runs
nothing. With --check: 0 when every line of every file parses, else 2. At
the prompt, only a mistake left as the last line typed counts.
For several files, the worst of their statuses.
)";

// The options of the command line, each writing its member of options. A
// value that cannot be used throws UsageError from its option's function.
void declareOptions(CLI::App& app, Options& options) {
  app.set_help_flag();  // help is an option like the others: main prints usage()
  // On Windows CLI11 would read "/name" as an option; here it is a path.
  app.allow_windows_style_options(false);
  // Of an option given twice the last value counts: "--timeout 5 --timeout 9" leaves 9. The
  // defaults are copied into an option when it is added, so this must stay ahead of the
  // declarations below.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("-i,--interactive", options.interactive,
               "after any SCENARIO, a prompt running one command\n"
               "line at a time; its text (zelk> ) is shown on\n"
               "standard error, to a terminal only, with line editing\n"
               "and history where the build has them; \"help\" lists\n"
               "the commands, \"help COMMAND\" explains one, \"quit\"\n"
               "or \"exit\" leaves");
  // The callbacks hold options by reference and run inside app.parse(), so the Options must
  // outlive the app. Whether the address may be used is left to checkServe(), because
  // --serve-anywhere can follow later on the line.
  app.add_option_function<std::string>(
         "--serve", [&options](const std::string& text) { options.serve = ServeAddress::parse(text); },
         "after any SCENARIO, as with -i, also serve the live\n"
         "panel at http://ADDRESS:PORT/ (ADDRESS 127.0.0.1 unless\n"
         "given; PORT 0: any free one), taking command lines\n"
         "from the page; only on this machine's loopback\n"
         "addresses, the page runs simulator commands")
      ->type_name("[ADDRESS:]PORT");
  app.add_flag("--serve-anywhere", options.serveAnywhere,
               "let --serve use an address other machines can\n"
               "reach: whoever reaches it runs simulator commands");
  app.add_flag("--check", options.check,
               "only read every SCENARIO and report each line that\n"
               "does not parse; nothing runs, no module is loaded");
  app.add_option_function<std::string>(
         "--trace", [&options](const std::string& text) { options.traceLevel = parseTraceLevel(text); },
         "show trace lines of level N and below (default 0: none)")
      ->type_name("N");
  // The callback runs when the flag is given; otherwise contracts keeps the default of Options.
  app.add_flag_callback(
      "--no-contracts", [&options] { options.contracts = false; }, "contract checking disabled");
  app.add_option_function<std::string>(
         "--format", [&options](const std::string& text) { options.format = parseFormat(text); },
         "transcript as text lines (default), one JSON object\n"
         "per line (members: docs/scenario-language.md), only\n"
         "the number of steps and of lines of each kind, at the\n"
         "end (for load runs; expect lines cannot be used), or\n"
         "a Mermaid sequence diagram (trace lines as notes\n"
         "with --trace)")
      ->type_name("text|jsonl|counts|mermaid");
  app.add_option_function<std::string>(
         "--module", [&options](const std::string& text) { options.modulePath = parseModulePath(text); },
         "the module library (default: the one beside zelk-sim)")
      ->type_name("PATH");
  // The braces give the value a bare --bless stores, "exact"; --bless=loose stores "loose". Being
  // a flag, it does not take the next argument, so in "--bless a.zsc" the file is still a
  // SCENARIO. An empty blessForm tells parse() that there is nothing to bless.
  app.add_flag("--bless{exact}", options.blessForm,
               "run each SCENARIO file and write it back with\n"
               "expectations after each step for the lines the step\n"
               "wrote that none expects yet: exact (the default) with\n"
               "counts and expect-nothing-else, from what every one\n"
               "of --bless-runs runs wrote; --bless=loose one\n"
               "expectation per distinct line, from one run\n"
               "(docs/scenario-language.md)")
      ->type_name("");
  app.add_option_function<std::string>(
         "--bless-runs",
         [&options](const std::string& text) { options.blessRuns = parseCount("--bless-runs", text, 1); },
         "the runs of each file an exact blessing looks at\n"
         "(default 3); a step whose runs differed is left open")
      ->type_name("N");
  // The least is 0 here, not 1 as for --bless-runs, because 0 is a value of its own: no limit.
  app.add_option_function<std::string>(
         "--timeout",
         [&options](const std::string& text) { options.timeoutSeconds = parseCount("--timeout", text, 0); },
         "a step not quiet after SECONDS ends its file with\n"
         "status 4 (default 60; 0: no limit)")
      ->type_name("SECONDS");
  app.add_option_function<std::string>(
         "--junit", [&options](const std::string& text) { options.junitPath = parseReportPath(text); },
         "also write a JUnit XML report to FILE: a test suite per\n"
         "scenario file, a test case for the file and one for each\n"
         "failed expectation")
      ->type_name("FILE");
  app.add_option_function<std::string>(
         "--sweep-faults",
         [&options](const std::string& text) {
           // The checks and main tell a sweep by a sweepFile that is not empty, so an empty name
           // would pass for no sweep at all.
           if (text.empty()) throw UsageError("--sweep-faults needs a scenario file");
           options.sweepFile = text;
         },
         "run FILE once, then once per stand-in call it made\n"
         "with exactly that call throwing once; report each run\n"
         "that crashed, hung, delivered a client line twice in a\n"
         "step or left a lifecycle step unconfirmed, each with\n"
         "the line fail-at FILE CALL#K")
      ->type_name("FILE");
  app.add_option_function<std::string>(
         "--sweep-only", [&options](const std::string& text) { options.sweepOnly = text; },
         "sweep only the calls named CALL or starting with\n"
         "CALL. (engine, engine.getEiItem, tovi.tray)")
      ->type_name("CALL");
  app.add_option_function<std::string>(
         "--sweep-limit",
         [&options](const std::string& text) {
           options.sweepLimit = static_cast<int>(parseCount("--sweep-limit", text));
         },
         "sweep at most the first N calls of each name (default 10)")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--fail-at", [&options](const std::string& text) { parseFailAt(text, options); },
         "run the one SCENARIO with the K-th stand-in call named\n"
         "CALL throwing once, as a sweep's run did (a host step\n"
         "in which it struck is run once more)")
      ->type_name("CALL#K");
  app.add_option_function<std::string>(
         "--explore",
         [&options](const std::string& text) { options.explore = static_cast<int>(parseCount("--explore", text)); },
         "run each SCENARIO up to N times, each under another\n"
         "schedule of its threads, one at a time; stop at the\n"
         "first run that fails and print it with its schedule")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--strategy",
         [&options](const std::string& text) {
           if (text != "random" && text != "pct") throw UsageError("--strategy is random or pct, got \"" + text + "\"");
           options.strategy = text;
         },
         "how --explore chooses: random, or pct (default)")
      ->type_name("random|pct");
  app.add_option_function<std::string>(
         "--depth",
         [&options](const std::string& text) { options.depth = static_cast<int>(parseCount("--depth", text)); },
         "the depth of pct (default 3)")
      ->type_name("D");
  app.add_option_function<std::string>(
         "--seed",
         [&options](const std::string& text) {
           // A seed of 0 is refused, as parseCount starts at 1. seedGiven records that the number
           // came from the command line.
           options.seed = static_cast<unsigned long long>(parseCount("--seed", text));
           options.seedGiven = true;
         },
         "the seed of the first explored run (default: a random\n"
         "one, printed)")
      ->type_name("S");
  app.add_option_function<std::string>(
         "--schedule",
         [&options](const std::string& text) {
           // An empty schedule stands for none given, as checkExploreOptions() reads it.
           if (text.empty()) throw UsageError("--schedule needs a schedule, as an exploring run printed it");
           options.schedule = text;
         },
         "run the one SCENARIO once under SCHEDULE, as an\n"
         "exploring run printed it")
      ->type_name("SCHEDULE");
  app.add_flag("-q,--quiet", options.quiet,
               "no summary and no failure detail on standard error\n"
               "(usage errors are still told)");
  app.add_flag("-v,--verbose", options.verbose,
               "a failed expectation shows every line of its step\n"
               "on standard error, not only the closest ones");
  app.add_flag("-h,--help", options.help, "this text");
  app.add_flag("--version", options.version, "the simulator's version");
  // The options a parent gives each child that runs one of its files; not in the usage text.
  app.add_option("--child-scenario", options.childScenario)->group("");
  app.add_option("--child-result", options.childResult)->group("");
  app.add_option("--child-tally", options.childTally)->group("");
  app.add_flag("--child-steps", options.childSteps)->group("");
  app.add_option("--child-seed", options.childSeed)->group("");
  // One argument can hold several values, parted by commas: "3,17" is two.
  app.add_option("--child-pct-steps", options.childPctSteps)->delimiter(',')->group("");
  app.add_option("--child-schedule", options.childSchedule)->group("");
  app.add_option("--child-transcript", options.childTranscript)->group("");
  // A name without dashes makes this the positional option, which collects the arguments that
  // belong to no other. --child-scenario is an index into this list, counted from 0.
  app.add_option("SCENARIO", options.scenarios, "scenario files, run in turn; \"-\" is standard input")->type_name("");
}

// --bless writes files back: it needs files, and the lines of their steps.
void checkBless(Options& options) {
  // CLI11 lets any text follow "--bless=", so the form is checked here.
  if (options.blessForm != "exact" && options.blessForm != "loose") {
    throw UsageError("--bless is exact (--bless alone) or --bless=loose, got \"" + options.blessForm + "\"");
  }
  // The flag the later checks and main read. It is set here and not by the option itself, so this
  // function must run before the other checks.
  options.bless = true;
  options.blessLoose = options.blessForm == "loose";
  if (options.scenarios.empty()) throw UsageError("--bless needs the scenario files to bless");
  for (const std::string& scenario : options.scenarios) {
    if (scenario == "-") throw UsageError("--bless writes the file back and cannot bless standard input");
  }
  if (options.interactive) throw UsageError("--bless cannot be used with -i");
  if (options.check) throw UsageError("--bless runs the files and --check runs nothing: use one of them");
  if (options.format == Transcript::Format::Counts) {
    throw UsageError("--bless needs the lines of the transcript, which --format counts does not keep");
  }
}

// A sweep runs its one file over and over, in processes of its own; --fail-at
// replays one of its runs. A child of a sweep has both.
void checkFaultOptions(Options& options) {
  // A scenario number of 0 or more marks a child process.
  const bool child = options.childScenario >= 0;
  if (!options.sweepFile.empty()) {
    if (!child && !options.scenarios.empty()) throw UsageError("--sweep-faults takes its one file, and no other");
    if (!child && options.failAtOccurrence > 0) throw UsageError("--sweep-faults makes each call fail: no --fail-at");
    if (options.interactive || options.bless || options.check) {
      throw UsageError("--sweep-faults runs its file: it cannot be used with -i, --bless or --check");
    }
    // The swept file becomes the one scenario, replacing what the list held. A child started with
    // --child-scenario 0 then finds its file at index 0, and the --fail-at test below sees exactly
    // one scenario.
    options.scenarios = {options.sweepFile};
  } else if (!options.sweepOnly.empty() || options.sweepLimit != Options().sweepLimit) {
    // The limit is compared with that of a fresh Options, so the default number is not written a
    // second time here.
    throw UsageError("--sweep-only and --sweep-limit narrow --sweep-faults, which is missing");
  }
  if (options.failAtOccurrence > 0 && (options.scenarios.size() != 1 || options.interactive || options.bless)) {
    throw UsageError("--fail-at runs one SCENARIO file, without -i or --bless");
  }
}

// --serve runs commands from the page: only on a loopback address unless told otherwise.
void checkServe(const Options& options) {
  if (!options.serve) {
    if (options.serveAnywhere) throw UsageError("--serve-anywhere goes with --serve");
    return;
  }
  // Both tests are needed: a loopback address needs no further leave, and any other needs
  // --serve-anywhere.
  if (!options.serve->loopback() && !options.serveAnywhere) {
    throw UsageError("--serve " + options.serve->address() +
                     ": the panel's page runs simulator commands, so it is served only on a loopback address "
                     "(127.0.0.1, ::1) that no other machine reaches; add --serve-anywhere to serve it there");
  }
  if (options.check) throw UsageError("--check runs nothing: it cannot be used with --serve");
  if (options.bless) throw UsageError("--bless cannot be used with --serve");
  if (!options.sweepFile.empty() || options.failAtOccurrence > 0) {
    throw UsageError("--sweep-faults and --fail-at run their file alone: they cannot be used with --serve");
  }
  if (options.format == Transcript::Format::Counts) {
    throw UsageError("--serve shows the lines of the transcript, which --format counts does not keep");
  }
}

// Exploring runs each file many times, in processes of its own; a schedule
// replays one of those runs.
void checkExploreOptions(const Options& options) {
  if (options.explore > 0 &&
      (options.takesCommands() || options.bless || options.check || !options.sweepFile.empty())) {
    throw UsageError(
        "--explore runs its files: it cannot be used with -i, --serve, --bless, --check or --sweep-faults");
  }
  if (options.explore > 0 && options.scenarios.empty()) throw UsageError("--explore needs the scenario files");
  // A child is exempt, since its number picks one file and its list may name several.
  if (!options.schedule.empty() && options.childScenario < 0 &&
      (options.explore > 0 || options.scenarios.size() != 1 || options.takesCommands() || options.bless)) {
    throw UsageError("--schedule runs one SCENARIO file once, without --explore, -i, --serve or --bless");
  }
}

// CLI11 reads the arguments back to front; argv[0] is not among them.
std::vector<std::string> reversedArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // After the reversal the program's name is last: {zelk-sim, --trace, 2} becomes {2, --trace,
  // zelk-sim} and then {2, --trace}. The test guards pop_back(), which is undefined on an empty
  // vector.
  if (!reversed.empty()) reversed.pop_back();
  return reversed;
}

}  // namespace

// Returns options that passed every check below, or throws UsageError; main prints its text and
// ends with the usage status. A half-filled Options never leaves this function.
Options Options::parse(const std::vector<std::string>& arguments) {
  Options options;
  CLI::App app;
  declareOptions(app, options);
  // Anything that looks like an option and is none is left over, so that it
  // is named in the message.
  app.allow_extras();
  try {
    app.parse(reversedArguments(arguments));
  } catch (const CLI::ParseError& e) {
    // Gives main a single exception type to catch. CLI11's own help flag is removed in
    // declareOptions(), so no ParseError stands for a request for help.
    throw UsageError(e.what());
  }
  // The left-over arguments also hold the "--" that ends the options.
  for (const std::string& argument : app.remaining()) {
    if (argument != "--") throw UsageError("unknown option " + argument);
  }
  if (options.check && options.interactive) throw UsageError("--check runs nothing: it cannot be used with -i");
  if (!options.blessForm.empty()) checkBless(options);
  checkFaultOptions(options);
  checkServe(options);
  checkExploreOptions(options);
  // The size is cast to int because childScenario may be negative; compared with an unsigned size,
  // -1 would turn into a huge number. The second half wants a result path exactly when there is a
  // child. With two files, numbers 0 and 1 fit and 2 does not, which keeps main's scenarios.at()
  // within range.
  const bool childFits = options.childScenario < static_cast<int>(options.scenarios.size()) &&
                         options.childResult.empty() == (options.childScenario < 0);
  if (!childFits) throw UsageError("--child-scenario needs --child-result and the number of a SCENARIO");
  return options;
}

// Nothing is parsed here, so the callbacks never run and the Options merely gives them something
// to refer to. The app's description stays empty because CLI11 would print it above the usage
// line.
std::string Options::usage() {
  Options unused;
  CLI::App app("", "zelk-sim");
  declareOptions(app, unused);
  app.footer(kFooter);
  // Sets the width of the column with the option names; the descriptions beside it are broken into
  // lines by hand in declareOptions().
  app.get_formatter()->column_width(22);
  // The usage line first, then what the program does.
  std::string help = app.help();
  // Inserts just after the first line break. Were there none, npos + 1 would wrap to 0 and the
  // description would go in front.
  help.insert(help.find('\n') + 1, std::string("\n") + kDescription);
  return help;
}

}  // namespace zelksim
