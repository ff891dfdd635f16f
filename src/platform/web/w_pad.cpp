// Gamepads through the browser's Gamepad API, in its standard layout, as on
// the desktop: the bound buttons and the left stick hold the direction keys,
// the bound buttons, Start and Back press theirs.
#include <emscripten.h>
#include <emscripten/html5.h>
#include "platform/keycodes.h"
#include "platform/web/w_local.h"

constexpr int MAX_PADS = 4;
// How far the left stick must lean before it holds a direction: the
// desktop's dead zone, as a fraction of full travel.
constexpr double STICK_DEAD_ZONE = 12000.0 / 32767.0;

// The standard layout's buttons, by their index, as the game's codes;
// 0 for the triggers and the sticks' presses, which bind nothing.
static const int32_t BUTTON_CODES[16] = {VK_PAD_A,     VK_PAD_B,    VK_PAD_X,  VK_PAD_Y,     VK_PAD_LB,   VK_PAD_RB,
                                         0,            0,           VK_PAD_BACK, VK_PAD_START, 0,          0,
                                         VK_PAD_UP,    VK_PAD_DOWN, VK_PAD_LEFT, VK_PAD_RIGHT};

static PadKeys padKeys = {-1, -1, -1, -1, -1, -1, -1, {}, false};
static bool wasDown[MAX_PADS][16];
static bool holds[MAX_PADS][4];  // up, down, left, right

static int32_t keyOfButton(int button)
{
    return BUTTON_CODES[button] ? padKeyOfButton(padKeys, BUTTON_CODES[button]) : -1;
}

// The standard layout's index of the button with this code; -1 for none.
static int indexOfCode(int32_t code)
{
    for (int b = 0; b < 16; b++)
        if (BUTTON_CODES[b] && BUTTON_CODES[b] == code)
            return b;
    return -1;
}

// The page hides its touch controls once a pad is used.
static void padUsed()
{
    EM_ASM({ if (Module.quenzarPadUsed) Module.quenzarPadUsed(); });
}

static bool button(const EmscriptenGamepadEvent& g, int b)
{
    return b >= 0 && b < g.numButtons && g.digitalButton[b];
}

static double axis(const EmscriptenGamepadEvent& g, int a)
{
    return a < g.numAxes ? g.axis[a] : 0.0;
}

void webPollPads(const PadKeys& keys)
{
    padKeys = keys;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int count = emscripten_get_num_gamepads();
    for (int i = 0; i < MAX_PADS; i++) {
        EmscriptenGamepadEvent g;
        bool present = i < count && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS && g.connected;
        for (int b = 0; b < 16; b++) {
            bool down = present && button(g, b);
            int32_t key = keyOfButton(b);
            if (down && !wasDown[i][b] && key >= 0) {
                webPostMessage(PMSG_KEYDOWN, key, 0);
                padUsed();
            }
            wasDown[i][b] = down;
        }
        bool leaned = holds[i][0] || holds[i][1] || holds[i][2] || holds[i][3];
        // The direction's bound button or the stick holds it.
        holds[i][0] = present && (button(g, indexOfCode(keys.buttons[0])) || axis(g, 1) < -STICK_DEAD_ZONE);
        holds[i][1] = present && (button(g, indexOfCode(keys.buttons[1])) || axis(g, 1) > STICK_DEAD_ZONE);
        holds[i][2] = present && (button(g, indexOfCode(keys.buttons[2])) || axis(g, 0) < -STICK_DEAD_ZONE);
        holds[i][3] = present && (button(g, indexOfCode(keys.buttons[3])) || axis(g, 0) > STICK_DEAD_ZONE);
        if (!leaned && (holds[i][0] || holds[i][1] || holds[i][2] || holds[i][3]))
            padUsed();
    }
}

bool webPadHeld(int32_t vk)
{
    const int32_t directions[4] = {padKeys.up, padKeys.down, padKeys.left, padKeys.right};
    for (int i = 0; i < MAX_PADS; i++)
        for (int d = 0; d < 4; d++)
            if (holds[i][d] && vk == directions[d])
                return true;
    return false;
}

const PadKeys& webPadKeys()
{
    return padKeys;
}
