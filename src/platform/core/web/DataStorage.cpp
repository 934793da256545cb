#include "platform/core/DataStorage.h"

#include <emscripten.h>

// The copying itself is the page's (data-storage.js, run before the program starts): it mounts
// the browser's storage under the data folder, fills the folder from it before main, and copies
// changes back when asked.

void DataStorage::Keep()
{
  EM_ASM({
    if (Module["soranoKeepData"])
      Module["soranoKeepData"]();
  });
}

bool DataStorage::HasFailed()
{
  return EM_ASM_INT({ return Module["soranoDataFailed"] ? 1 : 0; }) != 0;
}
