#pragma once

#include "SqlConnection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// A fixed number of connections shared by the request threads. A request leases one for its
/// whole transaction; a broken connection is opened again on its next lease.
class ConnectionPool
{
public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;

  /// Opens `size` connections at once (throws StoreError when the first cannot be opened).
  ConnectionPool(Factory factory, size_t size);

  /// A leased connection; goes back to the pool when the lease ends.
  class Lease
  {
  public:
    Lease(ConnectionPool& pool, size_t index) : pool(&pool), index(index) {}
    ~Lease();
    Lease(Lease&& other) noexcept : pool(other.pool), index(other.index) { other.pool = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlConnection& operator*() const { return *pool->connections[index]; }
    SqlConnection* operator->() const { return pool->connections[index].get(); }

  private:
    ConnectionPool* pool;
    size_t index;
  };

  /// Waits for a free connection. Throws StoreError when a broken one cannot be reopened.
  Lease Acquire();
  SqlConnection::eDialect Dialect() const { return dialect; }
  /// Called as each lease ends, with how long it waited for its connection and held it (seconds);
  /// set before the pool is shared.
  std::function<void(double wait, double held)> on_lease_end;

private:
  void Release(size_t index);

  Factory factory;
  SqlConnection::eDialect dialect;
  std::vector<std::unique_ptr<SqlConnection>> connections;
  std::vector<size_t> free_list;
  std::vector<std::chrono::steady_clock::time_point> leased_at; // by index
  std::vector<double> waited;                                   // by index
  std::mutex mutex;
  std::condition_variable available;
};

/// A transaction on a leased connection: rolled back unless Commit() was called, so that a
/// request that fails half-way changes nothing.
class Transaction
{
public:
  enum class eMode
  {
    TYPE_READ = 0,
    TYPE_WRITE = 1,
  };
  Transaction(ConnectionPool& pool, eMode mode);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {})
  {
    return lease->Execute(sql, params);
  }
  SqlConnection& Connection() { return *lease; }
  void Commit();

private:
  ConnectionPool::Lease lease;
  bool done = false;
};
