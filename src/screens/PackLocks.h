#pragma once
// The locks of the level select's box view: packs open by stars. Building the view promotes every
// locked pack whose threshold the stars reach (it becomes "unlocked, not yet revealed"); a locked
// pack's page shows how far the stars go towards its threshold (the fill display) under a lock
// with the threshold on it; the first time the page of an unrevealed pack comes up the lock
// breaks, a burst of particles flies 0.2 s later and the pack is open. Free functions that the
// level select calls while it builds and runs view 0. Main thread only.
class BaseElement;
class MaskedImage;
class MainPreferences;
class Timeline;
class TimelineDelegate;
class View;
class VRLPopupDelegate;

// Element names the level select looks up.
extern const char* const PACK_LOCK_NAME;           // "lock"
extern const char* const PACK_LOCK_LABEL_NAME;     // "container"
extern const char* const PACK_FILL_MARKER_NAME;    // "progress"
extern const char* const PACK_PARTICLES_NAME;      // "particlesContainer"
extern const char* const BOX_PARTICLES_LAYER_NAME; // "boomContainer"

// Seconds between the lock's break and the particle burst.
constexpr float LOCK_PARTICLES_DELAY = 0.2f;
constexpr int LOCK_PARTICLES_COUNT = 30;

// The quad of pack p's icon on its page: 16:p, 17:p-6 or 18:p-10; -1 outside the packs.
int packIconQuad(int pack);

// The pack's status as the box view reads it: a saved value outside 0 to 2 counts as locked.
int savedPackStatus(MainPreferences* preferences, int pack);

// "MAP_PACK_UNLOCKED" with method "stars" and the pack counted from 1.
void emitUnlockPackEvent(int pack);

// Every pack whose threshold the total stars reach: a locked one becomes unrevealed (and the event
// is logged), a locked first level opens. Nothing is saved here. A stored pack or level status
// outside 0 to 2 counts as locked. Returns how many packs were promoted.
int promotePacksByStars(MainPreferences* preferences);

// The threshold part of the fill line: stars / threshold held within [0.15, 0.85] so that a
// little progress still shows and a near miss never looks full. A threshold of 0 or less reads as
// reached (0.85).
float packFillRatio(int stars, int threshold);

// The lock of a pack's page, named "lock", carrying the threshold label; null when the lock's art
// is not loaded. The delegate hears the lock's own timelines (its break).
BaseElement* createLock(int pack, TimelineDelegate* delegate);

// Adds what a pack's page element shows for its status, on top of the icon that is the element's
// child 0 (a MaskedImage of packIconQuad): for a locked pack the fill display (the icon cut at the
// fill line, its upper part half transparent, the marker) and the lock; for an unrevealed one the
// lock alone; nothing for an open one (any other value counts as locked). Packs 10 and 11 keep these hidden (their promo box shows instead). minPackHeight is
// the box view's getMinPackHeight. Returns the half-transparent icon, or null.
MaskedImage* addPackLockDisplay(BaseElement* element, int pack, int status, int stars, int minPackHeight,
                                TimelineDelegate* delegate);

// The press of the promo box of pack 10 or 11 while that pack is locked: the can't-unlock popup of
// the current page, and true; false (the press goes on) when the pack is not locked.
bool handleLockedPackPress(int pack, View* view, int currentPage, VRLPopupDelegate* popupDelegate);

// The page of an unrevealed pack has come up: the pack is open from now on (in the save data's
// mirror), the lock breaks, the fill marker goes and the icon shows whole; the particles follow
// through the delegate's timelineFinished. False, and nothing done, when the pack is not
// unrevealed.
bool revealPack(BaseElement* element, int pack, TimelineDelegate* delegate);

// The level select's timelineFinished for the reveal: the delayed burst (added to the view's
// "boomContainer", at the middle of the screen) or the end of the lock's break (the lock goes on
// the next update). True when the timeline was one of these.
bool handleRevealTimelineFinished(Timeline* timeline, BaseElement* view);
