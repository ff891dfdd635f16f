// A finger's tap, screen by screen, where it is not the mouse's click.
#include "app/touch.h"
#include "app/input.h"
#include "core/keys.h"
#include "ui/menulayout.h"
#include "ui/menus.h"

// The word drawn, and a finger's width around it.
static bool onWord(const MenuItem& item, uint16_t x, uint16_t y)
{
    constexpr int32_t MARGIN = 16;
    return item.at.x - MARGIN <= x && x < item.at.x + rectWidth(item.normal) + MARGIN &&
           item.at.y - MARGIN <= y && y < item.at.y + rectHeight(item.normal) + MARGIN;
}

void tapToGoOn(uint16_t, uint16_t)
{
    routeKey(VK_SPACE);
}

void tapOnStartMenu(uint16_t x, uint16_t y)
{
    for (int i = 0; i < START_MENU_ITEMS; i++) {
        if (onWord(startMenuItems[i], x, y)) {
            menu.startSel = i;
            routeKey(VK_SPACE);
            return;
        }
    }
}

void tapOnRedefineKeys(uint16_t x, uint16_t y)
{
    if (menu.redefineWaiting)
        cancelRedefineWait();
    else
        pointerOnRedefineKeys(x, y, true);
}

void tapOnEnterName(uint16_t x, uint16_t y)
{
    if (onWord(returnButton, x, y))
        routeKey(VK_RETURN);
}
