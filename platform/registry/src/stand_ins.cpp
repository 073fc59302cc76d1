#include "registry/stand_ins.h"

namespace registry {

const simcore::StandIn::FailureSwitch* failureSwitch(const std::string& words) {
  for (const simcore::StandIn* standIn : standIns()) {
    for (const auto& failures : standIn->failures) {
      if (failures.words == words) return &failures;
    }
  }
  return nullptr;
}

std::vector<std::string> failureSwitchWords() {
  std::vector<std::string> out;
  for (const simcore::StandIn* standIn : standIns()) {
    for (const auto& failures : standIn->failures) out.push_back(failures.words);
  }
  return out;
}

simcore::EventThread* eventThread(const std::string& name) {
  for (const simcore::StandIn* standIn : standIns()) {
    if (standIn->eventThread && standIn->eventThreadName == name) return &standIn->eventThread();
  }
  return nullptr;
}

std::vector<std::string> eventThreadNames() {
  std::vector<std::string> out;
  for (const simcore::StandIn* standIn : standIns()) {
    // The same test as in eventThread, so each name listed here can be looked up there.
    if (standIn->eventThread) out.push_back(standIn->eventThreadName);
  }
  return out;
}

const simcore::StandIn::Events* events(const std::string& what) {
  for (const simcore::StandIn* standIn : standIns()) {
    for (const auto& table : standIn->events) {
      if (table.what == what) return &table;
    }
  }
  return nullptr;
}

const simcore::StandIn::LineKind* lineKind(const std::string& kind) {
  for (const simcore::StandIn* standIn : standIns()) {
    for (const auto& line : standIn->lines) {
      if (line.kind == kind) return &line;
    }
  }
  return nullptr;
}

std::vector<simcore::StandIn::Participant> participants() {
  std::vector<simcore::StandIn::Participant> out;
  for (const simcore::StandIn* standIn : standIns()) {
    out.insert(out.end(), standIn->participants.begin(), standIn->participants.end());
  }
  return out;
}

void resetEngines() {
  for (const simcore::StandIn* standIn : standIns()) standIn->resetEngine();
}

void resetAll() {
  for (const simcore::StandIn* standIn : standIns()) standIn->reset();
}

}  // namespace registry
