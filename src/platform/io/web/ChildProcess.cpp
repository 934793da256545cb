/*
 * Answers each call as for a program that is not running; Start fails with a reason.
 */
#include "platform/io/ChildProcess.h"

// A page has no processes of its own to start.

ChildProcess::~ChildProcess() = default;

bool ChildProcess::IsSupported()
{
  return false;
}

std::string ChildProcess::GetOwnProgram()
{
  return {};
}

bool ChildProcess::Start(const std::vector<std::string>&, std::string& error)
{
  error = "a browser's page cannot start programs";
  return false;
}

bool ChildProcess::WriteLine(const std::string&)
{
  return false;
}

bool ChildProcess::ReadLine(std::string&)
{
  return false;
}

bool ChildProcess::IsRunning()
{
  return false;
}

// Start keeps no process or pipe here, so there is nothing to end.
void ChildProcess::Stop()
{
}

void ChildProcess::ReadAvailable()
{
}
