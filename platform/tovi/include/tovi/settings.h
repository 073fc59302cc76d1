#pragma once
// Settings by key, as text.

#include <string>
#include <vector>

#include "tovi/types.h"

namespace tovi {

class ISettings {
public:
  virtual std::vector<SettingItem> getSetting(const std::vector<std::string>& keys) = 0;
  virtual void setSetting(const std::vector<SettingItem>& items) = 0;
  // The argument is part of the interface; servers need not look at it.
  virtual PossibleValues getPossibleValues(const std::string& key) = 0;
  virtual ~ISettings() = default;
};

}  // namespace tovi
