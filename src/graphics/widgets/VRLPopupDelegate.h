#pragma once
// What a popup tells its owner. Every operation does nothing by default.
class VRLPopup;

class VRLPopupDelegate {
public:
    virtual ~VRLPopupDelegate() = default;
    // The hide animation has finished; sent once, and the popup forgets its delegate right after.
    virtual void popupClosed(VRLPopup* popup) {}
    // Button 0 was pressed, before the hide animation starts.
    virtual void popupClosePressed(VRLPopup* popup) {}
    // The popup has been added to a view and its show animation has started.
    virtual void popupWillShow(VRLPopup* popup) {}
};
