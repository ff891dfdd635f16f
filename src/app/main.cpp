// The desktop program's entry point: its command line, then the game.
#include "app/game.h"
#include "app/options.h"

int main(int argc, char** argv)
{
    int status = readCommandLine(argc, argv);
    if (status >= 0)
        return status;
    return gameMain();
}
