/*
 * Keeps one text label per thread, empty until that thread sets it.
 */
#include "simcore/thread_label.h"

namespace simcore {
namespace {
thread_local std::string tLabel;
}

void setThreadLabel(const std::string& label) { tLabel = label; }
const std::string& threadLabel() { return tLabel; }

}  // namespace simcore
