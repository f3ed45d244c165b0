#pragma once
// What a button tells its owner: the id of the button that was pressed. Controllers, popups and
// widgets inherit it next to their main base.
class ButtonDelegate {
public:
    virtual ~ButtonDelegate() = default;
    virtual void onButtonPressed(int buttonID) {}
};
