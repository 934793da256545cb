#pragma once

#include "SqlConnection.h"

struct pg_conn;

/// A connection to PostgreSQL through libpq. Statements written with `?` are sent with `$n`
/// parameters, every value as text.
class PostgresConnection : public SqlConnection
{
public:
  /// Connects with a libpq connection string ("host=… port=… dbname=… user=…"). Throws
  /// StoreError when the server cannot be reached.
  explicit PostgresConnection(const std::string& conninfo);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  eDialect Dialect() const override { return eDialect::TYPE_POSTGRES; }
  SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
  void BeginWrite() override;
  void BeginRead() override;
  void Commit() override;
  void Rollback() override;
  bool IsHealthy() override;

private:
  pg_conn* conn = nullptr;
};
