#pragma once
// Shared by the settings server tests: a fixture with an initialised settings
// server in front of a fresh simulated engine and data repository, and short
// ways to read and write one key and to set engine answers in transcript
// notation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "configconnector/control.h"
#include "fenrowi/fenrow.h"
#include "pell/capture.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "sorn/control.h"
#include "zelk_settingsserver.h"

namespace settingstest {

// ARGS and VALUE in transcript notation: {"\"/printer\"", "\"item\""}, "-1".
inline void answer(const std::string& operation, const std::vector<std::string>& args, const std::string& value) {
  std::vector<simcore::Value> parsed;
  for (const auto& arg : args) parsed.push_back(simcore::parseValue(arg));
  configsim::setAnswer(operation, parsed, simcore::parseValue(value));
}

inline std::string quoted(const std::string& text) { return simcore::formatText(text); }

inline tovi::SettingItem item(const std::string& key, const std::string& value) {
  tovi::SettingItem setting;
  setting.setKey(key);
  setting.setValue(value);
  return setting;
}

class SettingsFixture : public ::testing::Test {
protected:
  SettingsFixture() {
    configsim::reset();
    sornsim::reset();
    fenrow::clear();
    mServer->initialize();
  }

  ~SettingsFixture() override {
    mServer->shutdown();
    configsim::reset();
    sornsim::reset();
  }

  // The value of one key, checked to come back under the key as given.
  std::string read(const std::string& key) {
    const auto items = mServer->getSetting({key});
    EXPECT_EQ(items.size(), 1u);
    if (items.size() != 1u) return "<no single item>";
    EXPECT_EQ(items[0].getKey(), key);
    return items[0].getValue();
  }

  void write(const std::string& key, const std::string& value) { mServer->setSetting({item(key, value)}); }

  std::vector<std::string> engineLines() const { return mRecords.linesStartingWith("engine "); }

  // Engine calls that would change something: the writes.
  std::vector<std::string> engineWrites() const {
    std::vector<std::string> writes;
    for (const auto& line : engineLines()) {
      if (line.compare(0, 10, "engine set") == 0) writes.push_back(line);
    }
    return writes;
  }

  std::shared_ptr<IActiveObject> mActiveObject = IObjectFactory::GetObjectFactory()->create();
  pell::Capture mCapture{0};
  std::shared_ptr<zelk::SettingsServer> mServer{new zelk::SettingsServer(mActiveObject)};
  simcore::RecordCapture mRecords;
};

}  // namespace settingstest
