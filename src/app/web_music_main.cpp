// The page's worker that makes the music, apart from the game, so that the
// title shows while it is made: the same synthesiser and the same WAV file
// as the desktop's music.wav, handed to the page whole.
#include "platform/web/web.h"
#include "sound/synth/music.h"

int main()
{
    webHandOver(waveBytes(makeMusic()));
    return 0;
}
