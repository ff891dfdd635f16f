// Drawing the title, the menus, the high-score table and the name entry.
#pragma once

void drawTitleScreen();
void drawMenuScreen();
void drawHiscoresScreen();
void drawEnterNameScreen();
