// Drawing the title, the menus, the high-score table and the name entry.
#pragma once

void drawTitleScreen();
// The menus share the banner; each state shows its own panel under it.
enum MenuPanel { PANEL_MAIN_MENU, PANEL_REDEFINE_KEYS, PANEL_OPTIONS, PANEL_START_MENU };
void drawMenuScreen(MenuPanel panel);
void drawHiscoresScreen();
void drawEnterNameScreen();
