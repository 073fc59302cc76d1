#pragma once
// The engine item server: reads and writes engine items, one value or a list
// of values, through the config connector.
//
// Threads: any thread may call. Each operation holds the scoped lock of the
// shared active object while it calls the config server; the server keeps no
// data of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "tovi/machine.h"

namespace zelk {

class ZelkEi : public tovi::IEiServer {
public:
  explicit ZelkEi(std::shared_ptr<IActiveObject> activeObject);
  ~ZelkEi() override;
  ZelkEi(const ZelkEi&) = delete;
  ZelkEi& operator=(const ZelkEi&) = delete;

  void setEiItem(const std::string& resource, const std::string& item, std::int32_t value) override;
  void setEiItemList(const std::string& resource, const std::string& item,
                     const tovi::ItemValueList& valueList) override;
  std::int32_t getEiItem(const std::string& resource, const std::string& item) override;
  tovi::ItemValueList getEiItemList(const std::string& resource, const std::string& item) override;

private:
  std::shared_ptr<IActiveObject> mActiveObject;
};

}  // namespace zelk
