#pragma once
// The map loader of the level being played, as the level elements reach it: the root controller
// or the level host sets it (tests set their own), and it stays unset before the first level.
// Not retained: the setter's owner keeps the loader alive while it is set. Main thread only.
class YMapLoader;

YMapLoader* levelMapLoader();
void setLevelMapLoader(YMapLoader* loader);

// The pack and level of the loader; false, leaving both alone, while none is set.
bool currentPackAndLevel(int& pack, int& level);
