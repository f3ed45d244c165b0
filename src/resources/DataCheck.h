#pragma once
// The bundle's data check (`wumpet --check-data`): loads every resource the way the game's screens
// do, batch after batch on the loader thread, and checks each element file against its contract
// (ElementScenes.h). Pictures are decoded to their last row, and a damaged one fails even where
// the game would still show it; films are opened through the film reader up to their first
// picture and sound. Each failure is said on stderr with its id and file; the last line, on
// stdout, is "loaded N/368 resources".
//
// The screen size picks the resolution class, as it does for the game. The check opens no window
// and touches no save; the bundle is the platform's bundle folder.
struct DataCheck {
    // 0 when every resource loads and fits, 1 otherwise.
    static int run(int screenWidth, int screenHeight);
};
