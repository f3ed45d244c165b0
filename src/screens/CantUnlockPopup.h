#pragma once
// The level select's can't-unlock popup: shown over a locked pack's page, it says how many more
// stars the pack needs (packs 10 and 11 have their own picture and texts instead). One at a time,
// found by its name; both its buttons close it. Main thread only.
class View;
class VRLPopup;
class VRLPopupDelegate;

// The popup's element name.
extern const char* const CANT_UNLOCK_POPUP_NAME; // "cantUnlockPopup"

// For box page `page` (pack + 1), in `view`, with `delegate` told when it closes. False, and
// nothing shown or logged, for a page that is not a pack's, while one is already open, or when the
// stars already reach the pack's threshold; otherwise it shows, logs "BOXSEL_STARKEY_SHOWN" and
// answers true.
bool showCantUnlockPopupInView(View* view, int page, VRLPopupDelegate* delegate);

// The popup part of the level select's back key: hides the first of "popup", "result_popup" and
// "cantUnlockPopup" that the view holds. False when there is none, and the key does what the view
// does without a popup.
bool hideLevelSelectPopup(View* view);

// What the level select's popupClosed does for a popup other than the challenge's: the rate-me
// prompt when the build has a store and the prompt is due, never after the can't-unlock popup
// (the player is short of stars, not pleased). True when the prompt showed.
bool offerReviewAfterPopup(VRLPopup* popup);
