#pragma once

#include <string>
#include <utility>
#include <vector>

/// The throwaway PostgreSQL of the server tests: the one CI started (its folder in
/// SORANO_TEST_POSTGRES_DIR), or one this test program starts with pg_cluster.sh on first use
/// and stops at exit. Each test gets a database of its own.
class PgCluster
{
public:
  static PgCluster& Instance();
  ~PgCluster();

  /// A new empty database; returns its libpq connection string (without the password).
  /// Fails the calling test when no cluster can be had.
  std::string FreshDatabase();
  /// The environment a server needs to sign in to the cluster (the password, never on a
  /// command line).
  std::vector<std::pair<std::string, std::string>> Environment() const;
  const std::string& Password() const { return password; }

private:
  PgCluster() = default;
  bool Start();

  bool tried = false;
  bool owned = false;
  std::string folder;
  std::string conninfo;
  std::string password;
};
