/*
 * Hands out a fixed set of SQL connections by index and runs transactions on them. Acquire() takes
 * an index off free_list and Release() puts it back; only that list needs the mutex, because an
 * index off the list belongs to one lease. Transaction leases and begins in its constructor, and
 * its destructor rolls back unless Commit() succeeded.
 */
#include "ConnectionPool.h"

#include <cassert>

ConnectionPool::ConnectionPool(Factory factory_, size_t size) : factory(std::move(factory_))
{
  if (size == 0) {
    size = 1;
  }
  for (size_t i = 0; i < size; ++i) {
    connections.push_back(factory());
    free_list.push_back(i);
  }
  dialect = connections.front()->Dialect();
  leased_at.resize(connections.size());
  waited.resize(connections.size());
}

namespace {
// Leases held by this thread: a request that waits for a second connection while holding one
// can starve the pool when every request does the same.
thread_local int t_leases = 0;
} // namespace

ConnectionPool::Lease ConnectionPool::Acquire()
{
  assert(t_leases == 0 && "a request holds one connection at a time: end the transaction first");
  size_t index = 0;
  const auto asked = std::chrono::steady_clock::now();
  {
    std::unique_lock<std::mutex> lock(mutex);
    available.wait(lock, [&] { return !free_list.empty(); });
    index = free_list.back();
    free_list.pop_back();
  }
  leased_at[index] = std::chrono::steady_clock::now();
  waited[index] = std::chrono::duration<double>(leased_at[index] - asked).count();
  Lease lease(*this, index);
  // Counted before the reopen below: if factory() throws, the lease's destructor lowers the count
  // again and returns the index, so the slot is not lost.
  ++t_leases;
  if (!connections[index]->IsHealthy()) {
    connections[index] = factory();
  }
  return lease;
}

void ConnectionPool::Release(size_t index)
{
  if (on_lease_end) {
    on_lease_end(waited[index],
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - leased_at[index]).count());
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    free_list.push_back(index);
  }
  available.notify_one();
}

ConnectionPool::Lease::~Lease()
{
  if (pool != nullptr) {
    --t_leases;
    pool->Release(index);
  }
}

Transaction::Transaction(ConnectionPool& pool, eMode mode) : lease(pool.Acquire())
{
  if (mode == eMode::TYPE_WRITE) {
    lease->BeginWrite();
  } else {
    lease->BeginRead();
  }
}

Transaction::~Transaction()
{
  // The lease member is destroyed after this body, so the rollback still has its connection.
  if (!done) {
    lease->Rollback();
  }
}

void Transaction::Commit()
{
  lease->Commit();
  done = true;
}
