// Reading and writing one setting through the settings server, for each
// protocol, next to the least a table of typed accessors can cost: a hash map
// lookup, a virtual call and the integer's text.
//
// Run without arguments it is a Google Benchmark program. With
//   bench_settings --repeat SUBJECT COUNT
// it runs one subject COUNT times and nothing else, for an instruction count
// under callgrind (bench/callgrind-settings.sh).

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "bench_ratios.h"
#include "configconnector/IConfigServer.h"
#include "sorn/sorn.h"
#include "zelk_settingsserver.h"

namespace {

// ---- the raw baseline ----------------------------------------------------------

class RawAccessor {
public:
  virtual ~RawAccessor() = default;
  virtual std::int32_t get() = 0;
  virtual void set(std::int32_t value) = 0;
};

class RawItem : public RawAccessor {
public:
  std::int32_t get() override { return mValue; }
  void set(std::int32_t value) override { mValue = value; }

private:
  std::int32_t mValue = 42;
};

// As many keys as the module's table holds, shaped like its engine item keys.
class RawTable {
public:
  RawTable() {
    for (int i = 0; i < 75; ++i) {
      mAccessors.emplace("method:/cei./printer/paperInput/pim1/tray" + std::to_string(i) + "#handicapped",
                         std::make_unique<RawItem>());
    }
  }

  // Out of line, so that the callgrind harness can collect exactly them.
  __attribute__((noinline)) std::string get(const std::string& key) {
    return std::to_string(mAccessors.find(key)->second->get());
  }

  __attribute__((noinline)) void set(const std::string& key, const std::string& text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    mAccessors.find(key)->second->set(value);
  }

private:
  std::unordered_map<std::string, std::unique_ptr<RawAccessor>> mAccessors;
};

const std::string kRawKey = "method:/cei./printer/paperInput/pim1/tray7#handicapped";

// ---- the module ----------------------------------------------------------------

// One key per protocol: a repository key, an engine item key and a key whose
// value goes through a mapping table.
struct Protocol {
  const char* name;
  const char* key;
  const char* value;  // written by the set subjects
};

const Protocol kProtocols[] = {
    {"rem", "rem:/bench/value", "17"},
    {"method", "method:/cei./printer/ccdService#ccd_duplex_as_simplex_data", "17"},
    {"setting", "setting:/system/configuration/engineconditioning", "4"},
};

// An initialised settings server in front of the simulated engine and data
// repository; nothing is recorded, as no recorder is installed.
class Module {
public:
  Module() { mServer->initialize(); }
  ~Module() { mServer->shutdown(); }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  zelk::SettingsServer& server() { return *mServer; }

private:
  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  std::shared_ptr<zelk::SettingsServer> mServer{new zelk::SettingsServer(mActiveObject)};
};

Module& module() {
  static Module instance;
  return instance;
}

std::vector<tovi::SettingItem> oneItem(const Protocol& protocol) {
  tovi::SettingItem item;
  item.setKey(protocol.key);
  item.setValue(protocol.value);
  return {item};
}

// ---- subjects ------------------------------------------------------------------

// One read or write, prepared once and run many times.
using Subject = std::function<std::function<void()>()>;

std::map<std::string, Subject> subjects() {
  std::map<std::string, Subject> all;
  all["raw/get"] = [] {
    auto table = std::make_shared<RawTable>();
    return [table] { benchmark::DoNotOptimize(table->get(kRawKey)); };
  };
  all["raw/set"] = [] {
    auto table = std::make_shared<RawTable>();
    return [table] { table->set(kRawKey, "17"); };
  };
  for (const Protocol& protocol : kProtocols) {
    all[std::string("module/get/") + protocol.name] = [&protocol] {
      const std::vector<std::string> keys{protocol.key};
      return [keys] { benchmark::DoNotOptimize(module().server().getSetting(keys)); };
    };
    all[std::string("module/set/") + protocol.name] = [&protocol] {
      const auto items = oneItem(protocol);
      return [items] { module().server().setSetting(items); };
    };
  }
  // What the module's engine item read and write spend in the stand-ins: the
  // repository's protocol answer and the engine item call.
  all["standins/get/method"] = [] {
    const auto server = configconnector::Connector::getConfigServer();
    return [server] {
      benchmark::DoNotOptimize(sorn::keyType(kProtocols[1].key));
      benchmark::DoNotOptimize(server->getEiItem("/printer/ccdService", "ccd_duplex_as_simplex_data"));
    };
  };
  all["standins/set/method"] = [] {
    const auto server = configconnector::Connector::getConfigServer();
    return [server] {
      benchmark::DoNotOptimize(sorn::keyType(kProtocols[1].key));
      server->setEiItem("/printer/ccdService", "ccd_duplex_as_simplex_data", 17);
    };
  };
  return all;
}

void registerBenchmarks() {
  for (const auto& [name, prepare] : subjects()) {
    benchmark::RegisterBenchmark(("settings/" + name).c_str(), [prepare = prepare](benchmark::State& state) {
      const auto run = prepare();
      for (auto _ : state) run();
    });
  }
}

int repeat(const std::string& name, const char* countText) {
  const auto all = subjects();
  const auto it = all.find(name);
  if (it == all.end()) {
    std::cerr << "bench_settings: unknown subject " << name << "\n";
    return 2;
  }
  const auto run = it->second();
  for (long i = std::strtol(countText, nullptr, 10); i > 0; --i) run();
  return 0;
}

// Wall-clock rows for the table: each read or write beside the raw table, and
// the engine item's beside what it spends in the stand-ins alone. The goal
// for the module's own share is counted by bench/callgrind-settings.sh.
std::vector<zelkbench::RatioRow> ratioRows() {
  using zelkbench::Better;
  std::vector<zelkbench::RatioRow> rows;
  for (const char* op : {"get", "set"}) {
    const std::string raw = std::string("settings/raw/") + op;
    for (const Protocol& protocol : kProtocols) {
      const std::string module = std::string("settings/module/") + op + "/" + protocol.name;
      rows.push_back({std::string("settings ") + op + " " + protocol.name + ": module with stand-ins / raw table",
                      module, raw, "real_time_ns", "ns", Better::Lower, 0});
    }
    rows.push_back({std::string("settings ") + op + " method: module with stand-ins / stand-ins alone",
                    std::string("settings/module/") + op + "/method",
                    std::string("settings/standins/") + op + "/method", "real_time_ns", "ns", Better::Lower, 0});
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0) return repeat(argv[2], argv[3]);
  registerBenchmarks();
  return zelkbench::runWithRatios(argc, argv, ratioRows());
}
