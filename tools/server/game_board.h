// Which board a game sent goes on: the main board for a game on the game's
// own levels, a pack's for a game made on a pack the server keeps, named
// by the request's `board` or found by the levels its recording names.
#pragma once
#include <string>

enum BoardFound {
    BOARD_FOUND,
    BOARD_REFUSED,  // why says why: 422
    BOARD_FAILED,   // the store did not answer: 503
};

struct GameBoard {
    BoardFound found = BOARD_FAILED;
    std::string board;  // MAIN_BOARD or a pack's
    std::string pack;   // the pack's text as it was kept, "" on the main board
    std::string why;
};

// The levels a recording says it was made on: those of its levels line
// before its first command, as the game takes them; "" for the game's own.
std::string recordingLevels(const std::string& recording);
// Whether `board` is written as a board is named: main, or a pack's 64
// lowercase hexadecimal digits.
bool boardWritten(const std::string& board);
// The board for a recording, `asked` the request's `board` (written as a
// board is) when it names one.
GameBoard gameBoardOf(const std::string& recording, const std::string* asked);
