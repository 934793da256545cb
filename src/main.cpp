// ソラノタマ: start-up. Reads the command line, starts the engine and hands over to the game.

#include "app/Application.h"

int main(int argc, char** argv)
{
  return Application::Main(argc, argv);
}
