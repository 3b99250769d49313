#pragma once
#include <memory>

#include "menus/PopupUI.h"

class UiButton;
class UiText;
class UiTextField;

// Friends by code: shows the player's own code to give out and takes a friend's code.
class FriendCodeDialog : public PopupUI {
public:
    UiText* myCode = nullptr;
    UiTextField* field = nullptr;
    UiText* status = nullptr;
    UiButton* add = nullptr;

    void Start() override;
    void OnDestroy() override;
    void AddFriend();

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool waiting_ = false;
};
