/*
 * Hands out the hosted module and the library's lookup, with a UsageError when either is unset.
 */
#include "sim_context.h"

#include "sim_usage_error.h"

namespace zelksim {

SimContext::SimContext(Transcript& transcript, vardo::Module* module) : mTranscript(transcript), mModule(module) {}

vardo::Module& SimContext::module() {
  if (mModule == nullptr) throw UsageError("no module is loaded");
  return *mModule;
}

vardo::Module* SimContext::findModule(const std::string& name) const {
  if (!mModuleFinder) throw UsageError("no module library is loaded");
  // A null answer from the finder is passed on.
  return mModuleFinder(name);
}

}  // namespace zelksim
