/*
 * Hands the message to std::runtime_error, which stores it for what().
 */
#include "save/SqliteException.h"

SqliteException::SqliteException(const std::string& message) : std::runtime_error(message)
{
}
