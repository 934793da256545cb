#pragma once
// Counts heap allocations for the benchmarks that prove a path allocates nothing. Include it in
// exactly one file of a benchmark program: it replaces the global operator new and delete, and
// malloc, calloc, realloc and free (forwarded to glibc's own allocator), so allocations made by C
// libraries (SDL, SDL_ttf, the JSON reader's C helpers) count as well.
//
// Only the main thread (the one that runs the program's static set-up, which is the frame's) is
// counted: the picture loader's worker and SDL's audio thread do their work off the frame. operator new is counted
// apart from the malloc family (operator new itself goes straight to glibc, so one `new` is one count, not two).
//
// With the environment variable SORANO_ALLOC_TRACE=N, the first allocation of each of the first N
// allocating frames after ArmTrace() prints a backtrace to stderr (link with -rdynamic to get
// names; `addr2line -f -C -e program 0xOFFSET` names the rest). With SORANO_ALLOC_TRACE=all every
// allocation inside a frame is gathered by its call stack instead, and PrintGathered() lists the
// stacks, most allocations first. SORANO_ALLOC_TRACE=play does the same but keeps only the
// allocations of frames that EndFrame(true) marks as play.

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace allocation_counter {
inline std::atomic<int64_t> g_new_count{0};
inline std::atomic<int64_t> g_malloc_count{0};
// No thread_local here: malloc runs before the program's thread storage may be ready.
inline const pthread_t g_main_thread = pthread_self();
inline bool g_in_trace = false; // only the main thread traces
inline int g_traces_left = 0;
inline bool g_trace_armed = false; // the next allocation of this frame prints its backtrace
inline int64_t g_trace_frame = -1; // the frame being traced (set by the benchmark)
inline int64_t g_last_traced = -1;

inline bool OnMainThread()
{
  return pthread_equal(pthread_self(), g_main_thread) != 0;
}

/// operator new calls on the main thread since the program started.
inline int64_t NewCount()
{
  return g_new_count.load(std::memory_order_relaxed);
}

/// malloc, calloc, realloc (and aligned) calls on the main thread since the program started.
inline int64_t MallocCount()
{
  return g_malloc_count.load(std::memory_order_relaxed);
}

/// Both together: what "allocates nothing" has to reach.
inline int64_t Count()
{
  return NewCount() + MallocCount();
}

/// Reads SORANO_ALLOC_TRACE and warms backtrace() up (its first call loads libgcc, which allocates).
inline bool g_gather = false;
inline bool g_gather_play_only = false;
struct GatheredStack
{
  uint64_t hash = 0;
  int64_t count = 0;
  int depth = 0;
  int64_t first_frame = 0;
  void* frames[24];
};
inline GatheredStack g_gathered[2048]; // fixed: the allocator cannot allocate its own book-keeping
// This frame's allocations by slot, so that a frame found not to be play can be taken back out.
inline uint16_t g_frame_slots[8192];
inline size_t g_frame_slot_count = 0;

inline void SetUpTrace()
{
  if (const char* n = std::getenv("SORANO_ALLOC_TRACE")) {
    g_gather_play_only = std::string_view(n) == "play";
    g_gather = g_gather_play_only || std::string_view(n) == "all";
    g_traces_left = g_gather ? 1 : std::atoi(n);
    void* warm[2];
    backtrace(warm, 2);
  }
}

/// Marks the start of frame `frame`: its first allocation prints a backtrace while traces are left.
inline void BeginFrame(int64_t frame)
{
  g_trace_frame = frame;
  if (g_gather) {
    return;
  }
  g_trace_armed = g_traces_left > 0;
}

/// Marks the end of the frame: allocations from here on are the benchmark's own. With
/// SORANO_ALLOC_TRACE=play, a frame that was not `in_play` leaves nothing gathered.
inline void EndFrame(bool in_play = true)
{
  if (g_gather_play_only && !in_play) {
    for (size_t i = 0; i < g_frame_slot_count; ++i) {
      --g_gathered[g_frame_slots[i]].count;
    }
  }
  g_frame_slot_count = 0;
  g_trace_frame = -1;
  g_trace_armed = false;
}

inline void Gather()
{
  g_in_trace = true;
  GatheredStack probe;
  probe.depth = backtrace(probe.frames, 24);
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < probe.depth; ++i) {
    h = (h ^ reinterpret_cast<uint64_t>(probe.frames[i])) * 1099511628211ull;
  }
  const size_t slots = sizeof g_gathered / sizeof g_gathered[0];
  for (size_t i = 0, at = h % slots; i < slots; ++i, at = (at + 1) % slots) {
    GatheredStack& g = g_gathered[at];
    if (g.hash == h && g.depth > 0) {
      ++g.count;
      if (g_frame_slot_count < sizeof g_frame_slots / sizeof g_frame_slots[0]) {
        g_frame_slots[g_frame_slot_count++] = static_cast<uint16_t>(at);
      }
      break;
    }
    if (g.depth == 0) {
      probe.hash = h;
      probe.count = 1;
      probe.first_frame = g_trace_frame;
      g = probe;
      if (g_frame_slot_count < sizeof g_frame_slots / sizeof g_frame_slots[0]) {
        g_frame_slots[g_frame_slot_count++] = static_cast<uint16_t>(at);
      }
      break;
    }
  }
  g_in_trace = false;
}

/// Prints the gathered stacks (SORANO_ALLOC_TRACE=all), most allocations first, to stderr.
inline void PrintGathered(int most = 2048)
{
  if (!g_gather) {
    return;
  }
  g_gather = false;
  g_in_trace = true;
  const size_t slots = sizeof g_gathered / sizeof g_gathered[0];
  for (int n = 0; n < most; ++n) {
    GatheredStack* best = nullptr;
    for (size_t i = 0; i < slots; ++i) {
      if (g_gathered[i].count > 0 && (best == nullptr || g_gathered[i].count > best->count)) {
        best = &g_gathered[i];
      }
    }
    if (best == nullptr) {
      break;
    }
    std::fprintf(stderr, "--- %lld allocations, first in frame %lld\n", static_cast<long long>(best->count),
                 static_cast<long long>(best->first_frame));
    std::fflush(stderr);
    backtrace_symbols_fd(best->frames, best->depth, 2);
    best->count = -best->count;
  }
  g_in_trace = false;
}

inline void Trace(const char* what, size_t size)
{
  if (g_gather) {
    if (g_trace_frame >= 0 && !g_in_trace) {
      Gather();
    }
    return;
  }
  if (!g_trace_armed || g_in_trace || g_last_traced == g_trace_frame) {
    return;
  }
  g_in_trace = true;
  g_last_traced = g_trace_frame;
  --g_traces_left;
  g_trace_armed = false;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "--- frame %lld: first allocation, %s of %zu bytes\n",
                              static_cast<long long>(g_trace_frame), what, size);
  if (n > 0) {
    (void)!write(2, line, static_cast<size_t>(n));
  }
  void* frames[40];
  const int depth = backtrace(frames, 40);
  backtrace_symbols_fd(frames, depth, 2);
  g_in_trace = false;
}

inline void CountNew(size_t size)
{
  if (OnMainThread()) {
    g_new_count.fetch_add(1, std::memory_order_relaxed);
    Trace("operator new", size);
  }
}

inline void CountMalloc(const char* what, size_t size)
{
  if (!g_in_trace && OnMainThread()) {
    g_malloc_count.fetch_add(1, std::memory_order_relaxed);
    Trace(what, size);
  }
}
} // namespace allocation_counter

// These are the allocator itself: free() on what malloc() gave is the matching pair, but GCC sees
// the replaced operator new behind it and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

extern "C" {
void* malloc(size_t size)
{
  allocation_counter::CountMalloc("malloc", size);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
  allocation_counter::CountMalloc("calloc", count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size)
{
  allocation_counter::CountMalloc("realloc", size);
  return __libc_realloc(p, size);
}
void free(void* p)
{
  __libc_free(p);
}
void* memalign(size_t alignment, size_t size)
{
  allocation_counter::CountMalloc("memalign", size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
  allocation_counter::CountMalloc("aligned_alloc", size);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
  allocation_counter::CountMalloc("posix_memalign", size);
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return 12; // ENOMEM
  }
  *out = p;
  return 0;
}
}

void* operator new(std::size_t size)
{
  allocation_counter::CountNew(size);
  if (void* p = __libc_malloc(size != 0 ? size : 1)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
  return ::operator new(size);
}
void operator delete(void* p) noexcept
{
  __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  __libc_free(p);
}
void operator delete[](void* p) noexcept
{
  __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  __libc_free(p);
}

#pragma GCC diagnostic pop
