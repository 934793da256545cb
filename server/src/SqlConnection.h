#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

/// A parameter of a statement: null, an integer or a text. Always bound, never spliced into SQL.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

/// The rows a statement returned, every cell as text (a null cell is the empty text), and the
/// number of rows it changed.
struct SqlResult
{
  std::vector<std::vector<std::string>> rows;
  int64_t changes = 0;

  /// The first row's cell `column` as an integer; 0 when there is no such row.
  int64_t Int(size_t row = 0, size_t column = 0) const;
};

/// Raised by a connection on any database failure; the request that met it is answered 500 and
/// its transaction rolled back.
class StoreError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

/// One connection to the storage. Statements are written once for both databases: `?` marks a
/// parameter; upserts use ON CONFLICT and RETURNING, which both understand.
/// A connection is used by one thread at a time (see ConnectionPool).
class SqlConnection
{
public:
  enum class eDialect
  {
    TYPE_SQLITE = 0,
    TYPE_POSTGRES = 1,
  };

  virtual ~SqlConnection() = default;

  virtual eDialect Dialect() const = 0;
  /// Runs one statement. Throws StoreError.
  virtual SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
  /// Starts a transaction that will write (SQLite takes its write lock at once, so that two
  /// writers never deadlock on an upgrade).
  virtual void BeginWrite() = 0;
  /// Starts a read-only transaction: one consistent view for several statements.
  virtual void BeginRead() = 0;
  virtual void Commit() = 0;
  /// Never throws; a connection whose rollback fails is reset before its next use.
  virtual void Rollback() = 0;
  /// False when the connection is broken and must be opened again.
  virtual bool IsHealthy() = 0;
};
