/*
 * Builds the table that ties the name of each client notification to the member function of
 * IConfigClient behind it, and hands out one shared instance. The control surface lists the event
 * names from this table and binds a name with its arguments against it to check an event. The
 * table therefore decides which names and arguments pass that check.
 */
#include "config_events.h"

namespace configconnector {

// The table is a function-local static: the first call builds it, the language makes that safe
// when several threads arrive at once, and later calls return the same constant object. Callers
// may keep the reference.
const connectorsim::EventTable<zelk::IConfigClient>& configEvents() {
  using I = zelk::IConfigClient;
  // Entries are written by hand in the order of the interface. One that is forgotten still
  // compiles, but its operation is then missing from the event names. Operations with an empty
  // default body, such as configurationEvent, are listed too; calling one on a client that does
  // not override it does nothing.
  static const connectorsim::EventTable<I> table("config client",
                                                 {
                                                     CONNECTORSIM_EVENT(I, printEngineStateChanged),
                                                     CONNECTORSIM_EVENT(I, printerValueAChanged),
                                                     CONNECTORSIM_EVENT(I, moduleStatusChanged),
                                                     CONNECTORSIM_EVENT(I, printerValueBChanged),
                                                     CONNECTORSIM_EVENT(I, maintenanceRequired),
                                                     CONNECTORSIM_EVENT(I, consumableStateChanged),
                                                     CONNECTORSIM_EVENT(I, generalInfoChanged),
                                                     CONNECTORSIM_EVENT(I, printerValueCChanged),
                                                     CONNECTORSIM_EVENT(I, scannerStateChanged),
                                                     CONNECTORSIM_EVENT(I, scanMediaInfoChanged),
                                                     CONNECTORSIM_EVENT(I, adfCoverStateChanged),
                                                     CONNECTORSIM_EVENT(I, scannerFlagChanged),
                                                     CONNECTORSIM_EVENT(I, countersChanged),
                                                     CONNECTORSIM_EVENT(I, configurationEvent),
                                                     CONNECTORSIM_EVENT(I, cleaningValueAChanged),
                                                     CONNECTORSIM_EVENT(I, cleaningValueBChanged),
                                                     CONNECTORSIM_EVENT(I, outputLocationStatusChanged),
                                                     CONNECTORSIM_EVENT(I, finishingConsumableStateChanged),
                                                     CONNECTORSIM_EVENT(I, wasteContainerChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueAChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueBChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueCChanged),
                                                     CONNECTORSIM_EVENT(I, finishingValueDChanged),
                                                     CONNECTORSIM_EVENT(I, finishingNamedValueChanged),
                                                     CONNECTORSIM_EVENT(I, finishingFlagChanged),
                                                 });
  return table;
}

}  // namespace configconnector
