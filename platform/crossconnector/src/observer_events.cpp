/*
 * Builds the one table that turns an operation name and its argument values into a call on an
 * observer. Firing, checking and listing events all read it, so an operation without an entry here
 * can be neither fired nor listed.
 */
#include "observer_events.h"

namespace wolt {

const connectorsim::EventTable<IWoltZelkConnector::IZelkWoltObserver>& observerEvents() {
  using I = IWoltZelkConnector::IZelkWoltObserver;
  // Built on the first call, by one thread even when several arrive at once, as the language
  // guarantees for a local static. The order of the entries is visible to callers through
  // eventOperations(), so a new operation goes at its place in the interface.
  static const connectorsim::EventTable<I> table("cross connector observer",
                                                 {
                                                     CONNECTORSIM_EVENT(I, moduleOfflineChanged),
                                                     CONNECTORSIM_EVENT(I, crossFinishingNamedValueChanged),
                                                     CONNECTORSIM_EVENT(I, crossOutputLocationStatusChanged),
                                                     CONNECTORSIM_EVENT(I, crossConsumableStateChanged),
                                                     CONNECTORSIM_EVENT(I, crossFinishingConsumableStateChanged),
                                                     CONNECTORSIM_EVENT(I, crossWasteContainerChanged),
                                                     CONNECTORSIM_EVENT(I, crossWarmUpTimeChanged),
                                                     CONNECTORSIM_EVENT(I, dfdValueAChanged),
                                                     CONNECTORSIM_EVENT(I, dfdValueBChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueAChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueBChanged),
                                                     CONNECTORSIM_EVENT(I, dfdValueCChanged),
                                                     CONNECTORSIM_EVENT(I, crossPrinterValuesChanged),
                                                 });
  return table;
}

}  // namespace wolt
