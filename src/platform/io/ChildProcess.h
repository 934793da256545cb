#pragma once
// A program started beside the game and spoken to in lines of text through its standard input and
// output: the game writes a line and goes on; the program's answers are read when they are there,
// never waited for, so no frame stalls on it. The desktop starts it as a process of its own; a
// browser's page has no processes (IsSupported is false and Start refuses).
//
// Game thread only. The program is stopped (killed, then reaped) when this object goes.

#include <string>
#include <vector>

class ChildProcess
{
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// True when this platform can start programs.
  static bool IsSupported();
  /// The path of the running program itself, or empty when unknown.
  static std::string GetOwnProgram();

  /// Starts `argv[0]` with the arguments after it, its standard error left as the game's. False
  /// with the reason in `error` when it cannot start, or one is already running.
  bool Start(const std::vector<std::string>& argv, std::string& error);
  /// Sends `line` and a line break to its standard input. False when the program is gone.
  bool WriteLine(const std::string& line);
  /// Takes the next whole line it wrote (without the line break) into `line`; false when none
  /// has arrived yet. Never waits.
  bool ReadLine(std::string& line);
  /// False once the program has ended (it is then reaped).
  bool IsRunning();
  /// Stops the program at once (it is killed and reaped); nothing of it is left.
  void Stop();

private:
  void ReadAvailable();

  int m_pid = -1;
  int m_to_child = -1;   // its standard input
  int m_from_child = -1; // its standard output, read without waiting
  std::string m_received;
};
