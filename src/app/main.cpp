// The program's entry point. The platform takes its own options; the game
// reads none.
#include "app/game.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    int status = platformInit(argc, argv);
    if (status >= 0)
        return status;
    return gameMain();
}
