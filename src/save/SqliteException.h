#pragma once
// The one error type of the save store's database layer. The store catches it where it can repair
// the file or tell the player (damage met by a read or write, a write that fails); elsewhere it
// travels up to the engine boundary, which logs it and goes on with the frame.

#include <stdexcept>
#include <string>

class SqliteException : public std::runtime_error
{
public:
  /// `message` is SQLite's own text for the failure, or the store's where SQLite gave none.
  explicit SqliteException(const std::string& message);
};
