/*
 * Judges posted floors by having the game play each replay in a child process. Worker threads loop
 * over RunOnce, which takes a post from the store under a lease, hands its replay to Play and
 * writes the result back with Decide or Release. Play puts the replay in a temporary folder,
 * starts the game through Spawn, watches the limits and the lease while it reads the output, and
 * turns the last printed line into an Outcome. The threads share the atomic stopping flag, which
 * Stop sets before it joins them. BuildOf uses the same folder and Spawn helpers to ask the game
 * for its build id.
 */
#include "Verifier.h"

#include "GameServer.h"
#include "Log.h"
#include "SecretTools.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// RunOnce compares with >, so a job whose attempts is 3 is still played and one with 4 is refused
// unplayed.
constexpr int64_t MAX_ATTEMPTS = 3;

/// Resident bytes of a process, from /proc; 0 when unknown.
int64_t ResidentBytes(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
  int64_t size = 0;
  int64_t resident = 0;
  // statm begins with the total and resident sizes in pages: 262144 resident pages of 4096 bytes
  // come to 1 GiB. A process that is already gone reads as 0, which does not trip a positive
  // memory limit.
  if (!(in >> size >> resident)) {
    return 0;
  }
  return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// pid stays -1 when nothing was started. Otherwise the caller owns both fields: it must close out
// and reap pid with waitpid.
struct Child
{
  pid_t pid = -1;
  int out = -1;
};

/// Starts `argv` with its output (both streams) on a pipe, in a process group of its own that
/// dies with the calling thread; only async-signal-safe calls between fork and exec.
Child Spawn(const std::vector<std::string>& args, const std::string& folder, int64_t cpu_seconds)
{
  Child child;
  int fds[2];
  // Close-on-exec keeps these pipe ends out of games that other threads start at the same moment;
  // an inherited write end would hold back end of file here.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return child;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  // The game's throwaway save goes in the job's own folder.
  std::vector<std::string> env_text{"TMPDIR=" + folder, "HOME=" + folder, "SDL_AUDIODRIVER=dummy",
                                    "SDL_VIDEODRIVER=dummy"};
  // Of the server's own environment only these names reach the game. The compared length includes
  // the equals sign, so PATH= matches and PATHX= does not.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "PATH=", 5) == 0 || std::strncmp(*e, "LANG=", 5) == 0 ||
        std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0 || std::strncmp(*e, "UBSAN_OPTIONS=", 14) == 0 ||
        std::strncmp(*e, "LSAN_OPTIONS=", 13) == 0) {
      env_text.emplace_back(*e);
    }
  }
  // Pointers are taken only once env_text is complete, since growing it could move the strings.
  std::vector<char*> envp;
  for (const std::string& e : env_text) {
    envp.push_back(const_cast<char*>(e.c_str()));
  }
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would ever come; a changed
    // parent id reveals that case.
    if (getppid() != parent) {
      _exit(127);
    }
    // Passing the soft limit raises SIGXCPU, which Play reads as a refusal; the hard limit two
    // seconds later kills. With 60 seconds in Limits, Play asks for 61, giving 61 and 63.
    const rlimit cpu{static_cast<rlim_t>(cpu_seconds), static_cast<rlim_t>(cpu_seconds + 2)};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const rlimit files{64u << 20, 64u << 20};
    setrlimit(RLIMIT_FSIZE, &files);
    // The copies made by dup2 lack close-on-exec, so they survive execve while the original pipe
    // ends close.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) {
      dup2(null, 0);
    }
    if (chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    // execve does not search PATH, and chdir has already run, so a relative program path would be
    // looked up inside the job's folder.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would not report end of file after the game exits.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return child;
  }
  child.pid = pid;
  child.out = fds[0];
  return child;
}

std::string MakeFolder()
{
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string pattern = (base / "sorano-verify-XXXXXX").string();
  // mkdtemp replaces the Xs in place, so pattern then holds the real name. Callers take an empty
  // result as failure.
  if (mkdtemp(pattern.data()) == nullptr) {
    return {};
  }
  return pattern;
}

Verifier::Outcome Refused(std::string reason, int64_t floor = -1)
{
  Verifier::Outcome o;
  o.kind = Verifier::Outcome::eKind::TYPE_REFUSED;
  o.reason = std::move(reason);
  o.floor = floor;
  return o;
}

Verifier::Outcome Failed(std::string reason)
{
  Verifier::Outcome o;
  o.kind = Verifier::Outcome::eKind::TYPE_FAILED;
  o.reason = std::move(reason);
  return o;
}
} // namespace

Verifier::Verifier(ProofStore& store_, Program program_, Limits limits_)
    : store(store_), program(std::move(program_)), limits(limits_)
{
}

Verifier::~Verifier()
{
  Stop();
}

void Verifier::Start(int count)
{
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([this, i] { Loop(i); });
  }
}

void Verifier::Stop()
{
  // The flag must be set before joining, or the loops would not end. It is not reset, so threads
  // started later leave Loop at once. Clearing the list lets the destructor call Stop again
  // without harm.
  stopping = true;
  for (std::thread& t : threads) {
    t.join();
  }
  threads.clear();
}

void Verifier::Loop(int index)
{
  char host[256] = {0};
  gethostname(host, sizeof(host) - 1);
  const std::string owner = std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(index) + ":" +
                            SecretTools::RandomHex(4);
  while (!stopping) {
    bool worked = false;
    try {
      worked = RunOnce(owner);
    } catch (const std::exception& e) {
      Log::Warn(std::string("verifier: ") + e.what());
    }
    // An empty queue or an exception leads to a pause of 10 times 50 ms, cut in slices so that
    // Stop waits for at most about one slice.
    for (int i = 0; !worked && !stopping && i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

bool Verifier::RunOnce(const std::string& owner)
{
  const int64_t now = GameServer::NowMs();
  const auto job = store.Take(owner, now, now + limits.lease_ms);
  if (!job) {
    return false;
  }
  if (job->attempts > MAX_ATTEMPTS) {
    store.Decide(job->post_id, owner, false,
                 "the verifiers failed on this replay " + std::to_string(MAX_ATTEMPTS) + " times", -1, 0,
                 GameServer::NowMs());
    Log::Warn("post " + std::to_string(job->post_id) + " refused: the verifiers failed on it too often");
    return true;
  }
  int64_t renewed = now;
  // Play calls this about every 50 ms, but the store is asked only after a third of the lease:
  // with 30000 ms, every 10 seconds or so. That leaves time for further renewals before the lease
  // runs out.
  auto keep_lease = [&] {
    const int64_t t = GameServer::NowMs();
    if (t - renewed < limits.lease_ms / 3) {
      return true;
    }
    renewed = t;
    return store.Renew(job->post_id, owner, t + limits.lease_ms);
  };
  const auto started = std::chrono::steady_clock::now();
  const Outcome outcome = Play(program, limits, job->replay, job->value, keep_lease, stopping);
  const int64_t took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  const std::string post = "post " + std::to_string(job->post_id) + " of player " + job->player_id;
  switch (outcome.kind) {
  case Outcome::eKind::TYPE_VERIFIED:
  case Outcome::eKind::TYPE_REFUSED: {
    const bool verified = outcome.kind == Outcome::eKind::TYPE_VERIFIED;
    // The verdict is logged only when the store accepted it from this owner.
    if (store.Decide(job->post_id, owner, verified, outcome.reason, outcome.floor, took, GameServer::NowMs())) {
      Log::Info(post + (verified ? " verified" : " refused: " + outcome.reason) + " (" + std::to_string(took) + " ms)");
    }
    break;
  }
  case Outcome::eKind::TYPE_FAILED:
    Log::Warn("verifier failed on " + post + ", left to another: " + outcome.reason);
    store.Release(job->post_id, owner);
    break;
  // The post is no longer this owner's, so it is neither decided nor released.
  case Outcome::eKind::TYPE_LOST: Log::Warn("verifier lost its lease on " + post); break;
  }
  return true;
}

std::string Verifier::BuildOf(const Program& program)
{
  const std::string folder = MakeFolder();
  if (folder.empty()) {
    return {};
  }
  Child child = Spawn({program.path, "--build-id"}, folder, 10);
  std::string out;
  if (child.pid > 0) {
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(child.out, buffer, sizeof(buffer))) > 0 && out.size() < 4096) {
      out.append(buffer, static_cast<size_t>(n));
    }
    // Closing before waitpid matters when the loop stopped at 4096 bytes: a child still printing
    // then gets a write error instead of blocking on a full pipe.
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // A failed exec exits with 127 and a CPU overrun ends by signal; both yield an empty build id.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      out.clear();
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

Verifier::Outcome Verifier::Play(const Program& program, const Limits& limits, const std::string& replay, int64_t value,
                                 const std::function<bool()>& keep_lease, const std::atomic<bool>& stopping)
{
  if (replay.empty()) {
    return Refused("the replay is gone from the store");
  }
  const std::string folder = MakeFolder();
  if (folder.empty()) {
    return Failed("cannot make a folder to play in");
  }
  // Removes the folder on each return below, whichever verdict is reached.
  struct Cleanup
  {
    std::string folder;
    ~Cleanup()
    {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } cleanup{folder};
  const std::string file = folder + "/posted.replay";
  {
    // The inner block closes the stream, so buffered bytes reach the file before the game opens
    // it.
    std::ofstream out(file, std::ios::binary);
    out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
    if (!out) {
      return Failed("cannot write the replay to play it");
    }
  }
  std::vector<std::string> args{program.path, "--verify", file};
  if (!program.assets.empty()) {
    args.insert(args.end(), {"--assets", program.assets});
  }
  Child child = Spawn(args, folder, limits.seconds + 1);
  if (child.pid <= 0) {
    return Failed("cannot start the game");
  }
  std::string output;
  std::string over; // the limit that stopped it
  bool lost = false;
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    pollfd p{child.out, POLLIN, 0};
    // Waiting at most 50 ms lets the checks below run even while the game prints nothing.
    const int ready = poll(&p, 1, 50);
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = read(child.out, buffer, sizeof(buffer));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        break;
      }
      if (n > 0) {
        output.append(buffer, static_cast<size_t>(n));
      }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The first limit passed gives the reason. Up to 4096 bytes are read per round, so output may
    // exceed its limit by that much before it is noticed. The lease is asked about only when no
    // other check has fired.
    if (static_cast<int64_t>(output.size()) > limits.output_bytes) {
      over = "it printed more than " + std::to_string(limits.output_bytes) + " bytes";
    } else if (elapsed > static_cast<double>(limits.seconds)) {
      over = "it played longer than " + std::to_string(limits.seconds) + " s";
    } else if (ResidentBytes(child.pid) > limits.memory_bytes) {
      over = "it took more than " + std::to_string(limits.memory_bytes >> 20) + " MiB";
    } else if (stopping) {
      over = "stopping";
    } else if (!keep_lease()) {
      lost = true;
    }
    if (!over.empty() || lost) {
      // The negative pid reaches the whole process group. The second kill covers a child that has
      // not yet run setpgid and so has no group of its own.
      kill(-child.pid, SIGKILL);
      kill(child.pid, SIGKILL);
      break;
    }
  }
  close(child.out);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The order matters: after our own SIGKILL the status also shows a signal, so the reason for
  // stopping must be looked at before the status.
  if (lost) {
    Outcome o;
    o.kind = Outcome::eKind::TYPE_LOST;
    return o;
  }
  if (over == "stopping") {
    return Failed("the server stopped");
  }
  if (!over.empty()) {
    return Refused("over the verifier's limits: " + over);
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU) {
      return Refused("over the verifier's limits: it used more than " + std::to_string(limits.seconds) +
                     " s of CPU time");
    }
    return Failed(std::string("the game was ended by signal ") + std::to_string(signal));
  }
  // The verdict is the last line the game printed.
  std::string line = output;
  // Trailing newlines go first, otherwise the last line would be empty: from "loading\n{...}\n"
  // only "{...}" is left.
  while (!line.empty() && line.back() == '\n') {
    line.pop_back();
  }
  const size_t cut = line.rfind('\n');
  if (cut != std::string::npos) {
    line = line.substr(cut + 1);
  }
  // With exceptions off, text that is not JSON comes back as a discarded value, and the post is
  // left for another try.
  const nlohmann::json verdict = nlohmann::json::parse(line, nullptr, false);
  if (verdict.is_discarded() || !verdict.is_object() || !verdict.contains("verdict") ||
      !verdict["verdict"].is_string()) {
    return Failed("the game gave no verdict (exit " + std::to_string(WEXITSTATUS(status)) + ")");
  }
  const std::string kind = verdict["verdict"].get<std::string>();
  const std::string reason = verdict.value("reason", std::string());
  const int64_t floor = verdict.value("floor", int64_t{-1});
  if (kind == "refused") {
    return Refused("the game refused the file: " + reason);
  }
  if (kind == "mismatch") {
    return Refused("the replay plays differently from its own record: " + reason, floor);
  }
  if (kind != "matched") {
    return Failed("the game gave an unknown verdict");
  }
  // Reaching more than was posted is enough: floor 12 verifies a post of 12 or 10 but refuses 13.
  // A verdict without a floor counts as -1.
  if (floor < value) {
    return Refused("the run reached floor " + std::to_string(floor) + ", the post says " + std::to_string(value),
                   floor);
  }
  Outcome o;
  o.kind = Outcome::eKind::TYPE_VERIFIED;
  o.floor = floor;
  return o;
}
