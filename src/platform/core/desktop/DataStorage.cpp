#include "platform/core/DataStorage.h"

void DataStorage::Keep()
{
  // On disk already.
}

bool DataStorage::HasFailed()
{
  return false; // a folder that cannot be written is found by the writes themselves
}
